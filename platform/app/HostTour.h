// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

class HostApp;
class PageProbe;

// A scripted walk through the page's states: each step drives the simulated platform (or clicks
// the page as a user would), waits until the page shows the state, and writes a picture of the
// whole settings dialog.
class HostTour
{
public:
    HostTour(HostApp* app, const QString& folder);

    // Writes every picture and tour.txt; true only when all of them were written and every
    // state settled. Else false with errors(): a folder that cannot be made or written stops
    // the tour at once; after a state that did not settle or a picture that could not be
    // written, the other pictures are still written.
    bool run();
    // Makes the folder and opens tour.txt in it: false with errors() when the folder cannot be
    // made or takes no files. run() does this first unless it was done before.
    bool openFolder();
    QString errorString() const;
    QStringList errors() const;
    QString folder() const;
    // The pictures written, as full paths, in tour order.
    QStringList pictures() const;

    static QStringList fileNames();

private:
    typedef std::function<void()> Action;
    typedef std::function<bool(const PageProbe&)> Condition;

    bool walk();
    bool openPage();
    void step(const QString& fileName, const QString& description, const Action& action,
              const Condition& settled);
    // A device event from the library's thread, and the page's queued reaction to it.
    void deviceEvent();
    bool waitFor(const std::function<bool()>& condition, int timeoutMs);
    bool grab(const QString& fileName);
    void fail(const QString& text);
    void setConnection(bool active);
    bool textsIn(const PageProbe& probe) const;
    bool reasonsAre(const QStringList& reasons) const;

    HostApp* m_app;
    QString m_folder;
    QFile m_indexFile;
    QStringList m_pictures;
    QStringList m_index;
    QStringList m_errors;
};
