<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ConnectMgrUIPlugin</name>
    <message>
        <source>IDS_SETTING_NAME</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_GROUP</source>
        <translation>连接类型</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_CHECK_RSA</source>
        <translation>拨号连接 (RAS)(&amp;D)</translation>
    </message>
    <message>
        <source>IDS_CONNECT_TYPE_CHECK_NDIS</source>
        <translation>网络适配器 (NDIS)(&amp;N)</translation>
    </message>
    <message>
        <source>IDS_CONNECT_DIALTYPE</source>
        <translation>IP 类型</translation>
    </message>
    <message>
        <source>IDS_CONNECT_LABEL_IPTYPE</source>
        <translation>IP 类型(&amp;I)：</translation>
    </message>
    <message>
        <source>IDS_CONNECT_DEFAULTPROFILE</source>
        <translation>默认配置文件</translation>
    </message>
    <message>
        <source>IDS_CONNECT_LABEL_PROFILE</source>
        <translation>配置文件(&amp;R)：</translation>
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
