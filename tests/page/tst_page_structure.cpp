// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "PageFixture.h"

#include "ConnectSettingDlg.h"
#include "DevSrvSim.h"
#include "HostPlatform.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMetaMethod>
#include <QRadioButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {
// Stands for a language change: every key of the module comes back marked.
class MarkingTranslator : public QTranslator
{
public:
    // Keeps the key visible behind the prefix, so a label that was given the wrong key is noticed
    // too.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string leaves keys of other contexts to the remaining translators or to their
        // source text.
        if (qstrcmp(context, "ConnectMgrUIPlugin") != 0)
            return QString();
        return QStringLiteral("de:") + QString::fromLatin1(sourceText);
    }
    // Without this Qt would take the translator for an empty one and send no language-change event
    // when it is installed.
    bool isEmpty() const override { return false; }
};
} // namespace

// Checks how the page is built and how long its parts live: its meta-object, the widget tree made
// by the first show, layout measures, texts, and what closing, detaching, saving and destroying
// leave behind. The tests reach the widgets through the fixture, mostly after a show, because
// before it there are none. Later shows reuse the same widgets, and only Destroy() or the loss of
// the host's container removes them. The page is a single shared instance, so each test works with
// a fixture of its own.
class tst_PageStructure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void metaObjectHasExactlyTheFiveMethods();
    void metaCallOfApplyStoresItsResult();

    void firstShowBuildsTheWidgetTree();
    void rowsHaveTheirMarginsSpacingsAndBuddies();
    void profileComboDoesNotMeasureItsEntries();
    void profileComboTakesTheFreeWidthAndShowsTheNameAsToolTip();
    void laterShowMovesButKeepsSizeAndBuildsNothing();
    void radioButtonsExcludeEachOther();

    void textsBeforeShow();
    void retranslateRenewsTextsButNotEntries();

    void closeAndDetachBeforeShowChangeNothing();
    void showAfterDetachOrSaveAppliesStoreButNotAfterClose_data();
    void showAfterDetachOrSaveAppliesStoreButNotAfterClose();

    void destroyDeletesWidgetsAndQueryObject();
    void destroyWithoutPageDoesNothing();

private:
    std::unique_ptr<PageFixture> f;
};

void tst_PageStructure::init()
{
    f.reset(new PageFixture);
}

void tst_PageStructure::cleanup()
{
    // Frees the old fixture before the next init() builds a new one, so that two never exist side
    // by side.
    f.reset();
}

// Fixes the number, order, access and result types of the page's signal and slots. Adding,
// removing or reordering one breaks this test, and code that calls them by name or index would be
// affected as well.
void tst_PageStructure::metaObjectHasExactlyTheFiveMethods()
{
    const QMetaObject& meta = ConnectSettingDlg::staticMetaObject;
    QCOMPARE(meta.className(), "ConnectSettingDlg");
    QCOMPARE(meta.superClass(), &QObject::staticMetaObject);
    // The page's own methods start right after those of QObject, so no class lies between the two.
    QCOMPARE(meta.methodOffset(), QObject::staticMetaObject.methodCount());
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 5);
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());
    QCOMPARE(meta.classInfoCount(), meta.classInfoOffset());
    QCOMPARE(meta.constructorCount(), 0);

    struct Expected { const char* signature; QMetaMethod::MethodType type; QMetaMethod::Access access; int result; };
    const Expected expected[] = {
        { "deviceChange()", QMetaMethod::Signal, QMetaMethod::Public, QMetaType::Void },
        { "updateConnectTypeSettings()", QMetaMethod::Slot, QMetaMethod::Private, QMetaType::Void },
        { "onRadioButtonRSSClicked()", QMetaMethod::Slot, QMetaMethod::Private, QMetaType::Void },
        { "onRadioButtonNDISClicked()", QMetaMethod::Slot, QMetaMethod::Private, QMetaType::Void },
        { "applyConnectionSetting()", QMetaMethod::Slot, QMetaMethod::Private, QMetaType::Bool },
    };
    // Goes by position from the offset. moc lists signals before slots, each in the order of
    // declaration, and the table follows that.
    for (int i = 0; i < 5; ++i) {
        const QMetaMethod method = meta.method(meta.methodOffset() + i);
        QCOMPARE(method.methodSignature(), QByteArray(expected[i].signature));
        QCOMPARE(method.methodType(), expected[i].type);
        // The slots are private in C++ but can still be called through the meta-object, which is
        // how the tests reach them.
        QCOMPARE(method.access(), expected[i].access);
        QCOMPARE(method.returnType(), expected[i].result);
    }
}

void tst_PageStructure::metaCallOfApplyStoresItsResult()
{
    // No radio buttons while NDIS is offered: the slot answers false.
    QVERIFY(f->show());
    f->deleteContainer();
    // Starts as the opposite of the expected answer, so a call that stores nothing would be
    // noticed. For the second call the false left by the first does the same.
    bool result = true;
    QVERIFY(QMetaObject::invokeMethod(f->page(), "applyConnectionSetting",
                                      Q_RETURN_ARG(bool, result)));
    QCOMPARE(result, false);

    // A card without NDIS does not need them.
    DevSrvSim::setDialMode(ZOLT_DIALMODE_RAS_ONLY);
    // The page remembers that NDIS was offered, so it has to ask the card again before the changed
    // mode counts.
    QMetaObject::invokeMethod(f->page(), "updateConnectTypeSettings");
    QVERIFY(QMetaObject::invokeMethod(f->page(), "applyConnectionSetting",
                                      Q_RETURN_ARG(bool, result)));
    QCOMPARE(result, true);
}

void tst_PageStructure::firstShowBuildsTheWidgetTree()
{
    const QRect rect(7, 9, 333, 150);
    QVERIFY(f->show(rect));

    QWidget* top = f->top();
    QVERIFY(top);
    QCOMPARE(top->parentWidget(), f->container());
    QVERIFY(top->isVisible());
    QCOMPARE(top->pos(), rect.topLeft());
    // The width comes from the rectangle, but the height asked for, 150, gives way to the page's
    // own 210. That leaves 30 pixels beyond the three boxes of 60 each.
    QCOMPARE(top->size(), QSize(333, 210));
    QCOMPARE(top->minimumSize(), QSize(333, 210));
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 1);
    QCOMPARE(DevSrvSim::registeredCount(), 1);
    // Compares the full list, so the line has to appear exactly once.
    QCOMPARE(f->traces().linesContaining(QStringLiteral("ShowConnectionSettingDialog")),
             QStringList{ QStringLiteral("D <time>: ") + PageFixture::path()
                          + QStringLiteral(": ShowConnectionSettingDialog: Entered") });

    auto* vertical = qobject_cast<QVBoxLayout*>(top->layout());
    QVERIFY(vertical);
    QCOMPARE(vertical->objectName(), QStringLiteral("ConnectSettingDlg_VLayoutWidgetGeneralSetting"));
    QCOMPARE(vertical->sizeConstraint(), QLayout::SetMaximumSize);
    QCOMPARE(vertical->count(), 4);
    QCOMPARE(vertical->itemAt(0)->widget(), f->connectTypeBox());
    QCOMPARE(vertical->itemAt(1)->widget(), f->ipTypeBox());
    QCOMPARE(vertical->itemAt(2)->widget(), f->profileBox());
    // The spacer after the boxes takes up the height that is left over, as the boxes cannot grow.
    QVERIFY(vertical->itemAt(3)->spacerItem());
    QCOMPARE(vertical->stretch(3), 0);

    const QList<QGroupBox*> boxes{ f->connectTypeBox(), f->ipTypeBox(), f->profileBox() };
    const char* titles[] = { "IDS_CONNECT_TYPE_GROUP", "IDS_CONNECT_DIALTYPE",
                             "IDS_CONNECT_DEFAULTPROFILE" };
    for (int i = 0; i < boxes.size(); ++i) {
        QVERIFY(boxes[i]);
        QCOMPARE(boxes[i]->parentWidget(), top);
        QVERIFY(boxes[i]->objectName().isEmpty());
        // Equal minimum and maximum fix the height at 60, so a font or style change does not alter
        // the layout.
        QCOMPARE(boxes[i]->minimumHeight(), 60);
        QCOMPARE(boxes[i]->maximumHeight(), 60);
        QCOMPARE(boxes[i]->title(), PageFixture::text(titles[i]));
    }
    QCOMPARE(f->rss()->text(), PageFixture::text("IDS_CONNECT_TYPE_CHECK_RSA"));
    QCOMPARE(f->ndis()->text(), PageFixture::text("IDS_CONNECT_TYPE_CHECK_NDIS"));
    QCOMPARE(f->ipTypeLabel()->text(), PageFixture::text("IDS_CONNECT_LABEL_IPTYPE"));
    QCOMPARE(f->profileLabel()->text(), PageFixture::text("IDS_CONNECT_LABEL_PROFILE"));
    // There is no button group: the two buttons exclude each other because they share a parent,
    // which is why both have to sit directly in the same box.
    QCOMPARE(f->rss()->group(), nullptr);
    QCOMPARE(f->ndis()->parentWidget(), f->connectTypeBox());

    QCOMPARE(top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
}

void tst_PageStructure::rowsHaveTheirMarginsSpacingsAndBuddies()
{
    QVERIFY(f->show());
    struct Row { QGroupBox* box; QWidget* first; int spacing; QWidget* second; };
    // Filled after the show, as the fixture has no widgets to return before it.
    const Row rows[] = {
        { f->connectTypeBox(), f->rss(), 100, f->ndis() },
        { f->ipTypeBox(), f->ipTypeLabel(), 20, f->ipTypeCombo() },
        { f->profileBox(), f->profileLabel(), 20, f->profileCombo() },
    };
    for (const Row& row : rows) {
        auto* layout = qobject_cast<QHBoxLayout*>(row.box->layout());
        QVERIFY(layout);
        QVERIFY(layout->objectName().isEmpty());
        QCOMPARE(layout->contentsMargins(), QMargins(10, 0, 10, 2));
        QCOMPARE(layout->count(), 3);
        QCOMPARE(layout->itemAt(0)->widget(), row.first);
        QVERIFY(layout->itemAt(1)->spacerItem());
        // The gap between the two widgets is a spacer item, so its width is read from the item's
        // size hint and not from the layout's spacing.
        QCOMPARE(layout->itemAt(1)->sizeHint().width(), row.spacing);
        QCOMPARE(layout->itemAt(2)->widget(), row.second);
        QCOMPARE(row.first->parentWidget(), row.box);
    }
    // The buddy lets a shortcut in the label's text move the focus to the combo box.
    QCOMPARE(f->ipTypeLabel()->buddy(), f->ipTypeCombo());
    QCOMPARE(f->profileLabel()->buddy(), f->profileCombo());
}

void tst_PageStructure::profileComboDoesNotMeasureItsEntries()
{
    QVERIFY(f->show());
    QComboBox* combo = f->profileCombo();
    // Under this policy the size hint comes from the minimum contents length, so it does not need
    // the width of every profile name.
    QCOMPARE(combo->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QVERIFY(combo->minimumContentsLength() > 0);
    auto* popup = qobject_cast<QListView*>(combo->view());
    QVERIFY(popup);
    // Lets the list view measure one entry and use its size for all, which keeps a long list quick
    // to open.
    QVERIFY(popup->uniformItemSizes());

    // The width does not follow the longest name.
    const QSize before = combo->sizeHint();
    QStringList names;
    // Entry 500 gets 300 extra characters and the others 5, so a combo box that measured its
    // entries would become much wider.
    for (int i = 0; i < 1000; ++i)
        names << QStringLiteral("profile %1 ").arg(i) + QString(i == 500 ? 300 : 5, QLatin1Char('x'));
    f->siblings().netConnect.setProfiles(names);
    f->page()->updateComboBox();
    QCOMPARE(combo->count(), 1000);
    QCOMPARE(combo->sizeHint(), before);
}

void tst_PageStructure::profileComboTakesTheFreeWidthAndShowsTheNameAsToolTip()
{
    // English texts, as a person sees the page; the keys alone would fill the row.
    struct English {
        // The members are set in the order they are declared, so folder is ready when loaded uses
        // it.
        const QString folder = HostPlatform::defaultTranslationsFolder();
        const bool loaded = HostPlatform::setLanguage(QStringLiteral("en"), folder);
        // Puts the language back even if a failed check leaves the test early, so the later tests
        // see the bare keys again.
        ~English() { HostPlatform::setLanguage(QString(), folder); }
    } english;
    QVERIFY(english.loaded);

    // 60 characters in a page 520 pixels wide.
    const QString longName =
        QStringLiteral("Corporate access point for the field offices in Hamburg-Nord");
    f->siblings().netConnect.setProfiles({ QStringLiteral("home"), longName });
    f->siblings().netConnect.setDefaultName(longName);
    QVERIFY(f->show(QRect(0, 0, 520, 300)));
    QComboBox* combo = f->profileCombo();
    QLabel* label = f->profileLabel();
    QGroupBox* box = f->profileBox();
    // The widths below are final only once the window is on screen and the layouts have run.
    QVERIFY(QTest::qWaitForWindowExposed(f->container()));

    // The label keeps its own width; the combo box reaches the row's right margin.
    QCOMPARE(label->width(), label->sizeHint().width());
    // The area open to the row's widgets: the inside of the box less the layout's margins.
    const QRect row = box->contentsRect().marginsRemoved(box->layout()->contentsMargins());
    QCOMPARE(combo->geometry().right(), row.right());
    // Reaching the right margin is not enough, because a combo box at its preferred width could
    // sit there too. It has to be wider than its hint to show that it takes the free space.
    QVERIFY2(combo->width() > combo->sizeHint().width(),
             qPrintable(QStringLiteral("%1 <= %2")
                            .arg(combo->width()).arg(combo->sizeHint().width())));

    QCOMPARE(combo->currentText(), longName);
    QCOMPARE(combo->toolTip(), longName);
    // The tool tip has to follow the user's choice as well as the filling of the list.
    PageFixture::chooseWithKeyboard(combo, 0);
    QCOMPARE(combo->toolTip(), QStringLiteral("home"));
    f->siblings().netConnect.setProfiles(QStringList());
    f->page()->updateComboBox();
    QCOMPARE(combo->toolTip(), QString());
}

void tst_PageStructure::laterShowMovesButKeepsSizeAndBuildsNothing()
{
    QVERIFY(f->show(QRect(0, 0, 400, 300)));
    QWidget* top = f->top();
    // Only the position of this rectangle is used: the page moves to (50, 60) but stays 400 by 210
    // instead of shrinking to 250 by 100.
    QVERIFY(f->show(QRect(50, 60, 250, 100)));
    QCOMPARE(f->top(), top);
    QCOMPARE(top->pos(), QPoint(50, 60));
    QCOMPARE(top->size(), QSize(400, 210));
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 1);
    // A second widget under the host's container would mean that the page had been built twice.
    QCOMPARE(f->container()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

void tst_PageStructure::radioButtonsExcludeEachOther()
{
    QVERIFY(f->show());
    QTest::mouseClick(f->rss(), Qt::LeftButton);
    QVERIFY(f->rss()->isChecked());
    QVERIFY(!f->ndis()->isChecked());
    QTest::mouseClick(f->ndis(), Qt::LeftButton);
    QVERIFY(f->ndis()->isChecked());
    QVERIFY(!f->rss()->isChecked());
}

void tst_PageStructure::textsBeforeShow()
{
    TraceCapture traces;
    QCOMPARE(f->page()->GetSettingName(), PageFixture::text("IDS_SETTING_NAME"));
    // Without widgets there is nothing to renew, and the call must neither build any nor trace
    // anything.
    f->page()->retranslateUI();
    QVERIFY(!f->top());
    QVERIFY(traces.lines().isEmpty());

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // The name is looked up on each call and not kept, so it follows the language even before the
    // page exists on screen.
    QCOMPARE(f->page()->GetSettingName(), QStringLiteral("de:IDS_SETTING_NAME"));
    QCoreApplication::removeTranslator(&translator);
}

void tst_PageStructure::retranslateRenewsTextsButNotEntries()
{
    QVERIFY(f->show());
    // Remembered before the change, because the entries have to stay in the old language while all
    // the other texts are renewed.
    const QStringList entriesBefore{ f->ipTypeCombo()->itemText(0), f->ipTypeCombo()->itemText(1),
                                     f->ipTypeCombo()->itemText(2) };

    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    f->page()->retranslateUI();

    QCOMPARE(f->connectTypeBox()->title(), QStringLiteral("de:IDS_CONNECT_TYPE_GROUP"));
    QCOMPARE(f->rss()->text(), QStringLiteral("de:IDS_CONNECT_TYPE_CHECK_RSA"));
    QCOMPARE(f->ndis()->text(), QStringLiteral("de:IDS_CONNECT_TYPE_CHECK_NDIS"));
    QCOMPARE(f->ipTypeBox()->title(), QStringLiteral("de:IDS_CONNECT_DIALTYPE"));
    QCOMPARE(f->ipTypeLabel()->text(), QStringLiteral("de:IDS_CONNECT_LABEL_IPTYPE"));
    QCOMPARE(f->profileBox()->title(), QStringLiteral("de:IDS_CONNECT_DEFAULTPROFILE"));
    QCOMPARE(f->profileLabel()->text(), QStringLiteral("de:IDS_CONNECT_LABEL_PROFILE"));
    const QStringList entriesAfter{ f->ipTypeCombo()->itemText(0), f->ipTypeCombo()->itemText(1),
                                    f->ipTypeCombo()->itemText(2) };
    QCOMPARE(entriesAfter, entriesBefore);
    QCoreApplication::removeTranslator(&translator);
}

void tst_PageStructure::closeAndDetachBeforeShowChangeNothing()
{
    TraceCapture traces;
    // Both report success although there is no page to close or detach, so the host may call them
    // in any state.
    QVERIFY(f->page()->closePage());
    QVERIFY(f->page()->detachPage());
    QVERIFY(traces.lines().isEmpty());
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 0);
}

void tst_PageStructure::showAfterDetachOrSaveAppliesStoreButNotAfterClose_data()
{
    QTest::addColumn<QString>("between");
    // The expected difference: closing keeps the user's unsaved choice for the next show, while
    // after detaching or saving the next show reads the store again.
    QTest::addColumn<bool>("applied");
    QTest::newRow("close") << "close" << false;
    QTest::newRow("detach") << "detach" << true;
    QTest::newRow("save") << "save" << true;
}

void tst_PageStructure::showAfterDetachOrSaveAppliesStoreButNotAfterClose()
{
    QFETCH(QString, between);
    QFETCH(bool, applied);

    PageFixture::store(QStringLiteral("Connect"), QStringLiteral("type"), QStringLiteral("NDIS"));
    QVERIFY(f->show());
    QVERIFY(f->ndis()->isChecked());
    // Makes the page differ from the store, so the button checked after the next show tells which
    // of the two was used.
    QTest::mouseClick(f->rss(), Qt::LeftButton);
    QVERIFY(f->rss()->isChecked());
    PageFixture::store(QStringLiteral("Connect"), QStringLiteral("type"), QStringLiteral("NDIS"));

    if (between == QLatin1String("close")) {
        QVERIFY(f->page()->closePage());
        // Closing only hides the page and leaves it in the host's container, unlike detaching and
        // saving.
        QCOMPARE(f->top()->parentWidget(), f->container());
    } else if (between == QLatin1String("detach")) {
        QVERIFY(f->page()->detachPage());
        QVERIFY(!f->top());
    } else {
        QVERIFY(f->page()->SaveConnectionSetting());
        QVERIFY(!f->top());
        // The save has just stored "RAS" from the click. Without setting "NDIS" again, page and
        // store would agree and the last comparisons would show nothing.
        PageFixture::store(QStringLiteral("Connect"), QStringLiteral("type"), QStringLiteral("NDIS"));
    }

    QVERIFY(f->show());
    QVERIFY(f->top()->isVisible());
    QCOMPARE(f->ndis()->isChecked(), applied);
    QCOMPARE(f->rss()->isChecked(), !applied);
}

void tst_PageStructure::destroyDeletesWidgetsAndQueryObject()
{
    QVERIFY(f->show());
    // QPointer becomes null when its object is deleted, so the checks below do not touch freed
    // widgets.
    QPointer<QWidget> top = f->top();
    QPointer<QComboBox> combo = f->profileCombo();
    // Comes before the traces are cleared, so whatever it writes stays out of the exact comparison
    // of the release lines.
    f->page()->unSDKRegisterEvent();

    f->traces().clear();
    ConnectSettingDlg::Destroy();
    QVERIFY(!top);
    QVERIFY(!combo);
    QVERIFY(f->container()->children().isEmpty());
    const QString p = PageFixture::path();
    QCOMPARE(f->traces().lines(), QStringList({ "D <time>: " + p + ": release: Enter",
                                                "D <time>: " + p + ": release: Exit" }));

    // A fresh page: no widgets until shown, the store applied at its first show, and its own
    // registration of the callback.
    ConnectSettingDlg* fresh = ConnectSettingDlg::GetInstance();
    QVERIFY(fresh);
    QCOMPARE(ConnectSettingDlg::GetInstance(), fresh);
    QVERIFY(f->show());
    // One registration by the old page and one by the new: the fresh instance must not assume that
    // the callback is still in place.
    QCOMPARE(DevSrvSim::callCount(DevSrvSim::RegisterCallback), 2);
    // Nothing is stored in this test, so the first show of the new page falls back to NDIS.
    QCOMPARE(f->ndis()->isChecked(), true);
}

void tst_PageStructure::destroyWithoutPageDoesNothing()
{
    TraceCapture traces;
    ConnectSettingDlg::Destroy();
    // The second call shows that Destroy() may be repeated; with no instance it does not even
    // trace.
    ConnectSettingDlg::Destroy();
    QVERIFY(traces.lines().isEmpty());
}

QTEST_MAIN(tst_PageStructure)
#include "tst_page_structure.moc"
