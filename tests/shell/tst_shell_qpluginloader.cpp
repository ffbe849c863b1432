// SPDX-FileCopyrightText: 2026 The ConnectMgrUIPlugin developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "ModuleLoader.h"
#include "ShellHost.h"

#include "INotify.h"
#include "ISettingUIPlugin.h"
#include "IUIPlugin.h"

#include <QJsonObject>
#include <QPluginLoader>
#include <QtTest>

#include <memory>

// The same built module through Qt 5's own plug-in loader.
class tst_ShellQPluginLoader : public QObject
{
    Q_OBJECT

private slots:
    // A failed check in here ends only this function, so the test functions rely on a valid host
    // and a loader that has been given its path but has loaded nothing yet.
    void init();
    void cleanup();

    void metaDataNamesTheInterface();
    void instanceCastsToTheHostInterfaces();
    void bothLoadersShareThePluginObject();

private:
    std::unique_ptr<ShellHost> m_host;
    std::unique_ptr<QPluginLoader> m_loader;
};

void tst_ShellQPluginLoader::init()
{
    m_host.reset(new ShellHost);
    QVERIFY(m_host->isValid());
    m_loader.reset(new QPluginLoader(QStringLiteral(CONNECTMGR_MODULE_PATH)));
}

// The module stays loaded: QPluginLoader's destructor does not unload it.
void tst_ShellQPluginLoader::cleanup()
{
    // Calling instance() loads the module if the test has not done so, which is the case after the
    // metadata test. A module that cannot load gives null, the cast passes null on, and both calls
    // are skipped.
    if (IUIPlugin* ui = qobject_cast<IUIPlugin*>(m_loader->instance())) {
        ui->UnSDKRegisterEvent();
        ui->Destroy();
    }
    m_loader.reset();
    m_host.reset();
}

void tst_ShellQPluginLoader::metaDataNamesTheInterface()
{
    // The metadata is read from the module file itself, so no plug-in object has to exist for this
    // test.
    const QJsonObject metaData = m_loader->metaData();
    QCOMPARE(metaData.value(QStringLiteral("IID")).toString(),
             QStringLiteral("com.quenzo.tetherconsole.plugin.IUIPlugin"));
    QCOMPARE(metaData.value(QStringLiteral("className")).toString(),
             QStringLiteral("CConnectMgrUIPlugin"));
}

void tst_ShellQPluginLoader::instanceCastsToTheHostInterfaces()
{
    QObject* object = m_loader->instance();
    QVERIFY2(object, qPrintable(m_loader->errorString()));
    QVERIFY(m_loader->isLoaded());

    IUIPlugin* ui = qobject_cast<IUIPlugin*>(object);
    QVERIFY(ui);
    QCOMPARE(ui->GetPluginName(), QStringLiteral("ConnectMgrUIPlugin"));
    QVERIFY(qobject_cast<INotify*>(object));

    ShellHost::storeLoadValue(QStringLiteral("true"));
    QVERIFY(ui->Init());
    void* service = nullptr;
    QVERIFY(ui->QueryInterface(0x1002, &service));
    // The service arrives as an untyped pointer to its QObject part. It must become a QObject
    // pointer first, because the ISettingUIPlugin part lies at another address and only
    // qobject_cast finds the way there.
    ISettingUIPlugin* setting = qobject_cast<ISettingUIPlugin*>(static_cast<QObject*>(service));
    QVERIFY(setting);
    QVERIFY(!setting->GetSettingName().isEmpty());
}

void tst_ShellQPluginLoader::bothLoadersShareThePluginObject()
{
    QObject* object = m_loader->instance();
    QVERIFY(object);
    ModuleLoader hostLoader;
    QVERIFY2(hostLoader.load(QStringLiteral(CONNECTMGR_MODULE_PATH)),
             qPrintable(hostLoader.errorString()));
    // Qt's plug-in entry point hands out one object per loaded library, so equal pointers show
    // that both loaders reached the same library.
    QCOMPARE(hostLoader.instance(), object);
}

QTEST_MAIN(tst_ShellQPluginLoader)
#include "tst_shell_qpluginloader.moc"
