<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ConnectMgrUIPlugin</name>
    <message>
        <source>IDS_SETTING_NAME</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_GROUP</source>
        <translation>Verbindungsart</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_CHECK_RSA</source>
        <translation>&amp;Einwahl (RAS)</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_CHECK_NDIS</source>
        <translation>&amp;Netzwerkadapter (NDIS)</translation>
    </message>
    <message>
        <source>IDS_CONNECT_DIALTYPE</source>
        <translation>IP-Typ</translation>
    </message>
    <message>
        <source>IDS_CONNECT_LABEL_IPTYPE</source>
        <translation>&amp;IP-Typ:</translation>
    </message>
    <message>
        <source>IDS_CONNECT_DEFAULTPROFILE</source>
        <translation>Standardprofil</translation>
    </message>
    <message>
        <source>IDS_CONNECT_LABEL_PROFILE</source>
        <translation>&amp;Profil:</translation>
    </message>
    <message>
        <source>IDS_SELECT_IPV4</source>
        <translation>IPv4</translation>
    </message>
    <message>
        <source>IDS_SELECT_IPV6</source>
        <translation>IPv6</translation>
    </message>
    <message>
        <source>IDS_SELECT_IPV4V6</source>
        <translation>IPv4v6</translation>
    </message>
</context>
</TS>
