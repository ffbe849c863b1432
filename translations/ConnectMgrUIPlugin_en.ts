<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ConnectMgrUIPlugin</name>
    <message>
        <source>IDS_SETTING_NAME</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_GROUP</source>
        <translation>Connection type</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_CHECK_RSA</source>
        <translation>&amp;Dial-up (RAS)</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_CHECK_NDIS</source>
        <translation>&amp;Network adapter (NDIS)</translation>
    </message>
    <message>
        <source>IDS_CONNECT_DIALTYPE</source>
        <translation>IP type</translation>
    </message>
    <message>
        <source>IDS_CONNECT_LABEL_IPTYPE</source>
        <translation>&amp;IP type:</translation>
    </message>
    <message>
        <source>IDS_CONNECT_DEFAULTPROFILE</source>
        <translation>Default profile</translation>
    </message>
    <message>
        <source>IDS_CONNECT_LABEL_PROFILE</source>
        <translation>P&amp;rofile:</translation>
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
