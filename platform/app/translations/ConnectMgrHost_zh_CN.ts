<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ConnectMgrHostDesktop</name>
    <message>
        <source>Connection Manager Settings</source>
        <translation>连接管理器设置</translation>
    </message>
    <message>
        <source>Mobile Broadband Settings</source>
        <translation>移动宽带设置</translation>
    </message>
    <message>
        <source>Choose how a USB mobile-broadband card connects</source>
        <translation>选择 USB 移动宽带数据卡的连接方式</translation>
    </message>
</context>
<context>
    <name>ConnectMgrHost</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>&amp;Pages</source>
        <translation>页面(&amp;P)</translation>
    </message>
    <message>
        <source>The pages of the settings dialog</source>
        <translation>设置对话框的页面</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>应用(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>Save the changes and close the dialog (Enter)</source>
        <translation>保存更改并关闭对话框（回车键）</translation>
    </message>
    <message>
        <source>Save the changes and keep the dialog open; enabled when something differs from the last save</source>
        <translation>保存更改，对话框保持打开；有与上次保存不同的内容时可用</translation>
    </message>
    <message>
        <source>NetworkManager is not running; &quot;%1&quot; was not changed.</source>
        <translation>NetworkManager 未运行；“%1”未被更改。</translation>
    </message>
    <message>
        <source>NetworkManager did not answer in time for every connection; &quot;%1&quot; was not changed.</source>
        <translation>NetworkManager 未及时对每个连接作出应答；“%1”未被更改。</translation>
    </message>
    <message>
        <source>NetworkManager answered in an unexpected form about &quot;%1&quot; (%2); it was not changed.</source>
        <translation>NetworkManager 对“%1”的应答格式异常（%2）；它未被更改。</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s about &quot;%1&quot;; the change may still take effect.</source>
        <translation>NetworkManager 在 2 秒内未就“%1”作出应答；该更改仍可能生效。</translation>
    </message>
    <message>
        <source>NetworkManager refused to make &quot;%1&quot; the default: %2</source>
        <translation>NetworkManager 拒绝将“%1”设为默认：%2</translation>
    </message>
    <message>
        <source>NetworkManager refused to change the IP type of &quot;%1&quot;: %2</source>
        <translation>NetworkManager 拒绝更改“%1”的 IP 类型：%2</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s; the change may still take effect.</source>
        <translation>NetworkManager 在 2 秒内未作出应答；该更改仍可能生效。</translation>
    </message>
    <message>
        <source>NetworkManager is not running; the profiles and the connection state shown are its last answer, and no change can be made until it returns.</source>
        <translation>NetworkManager 未运行；显示的配置文件和连接状态是它的最后一次应答，在它恢复之前无法进行任何更改。</translation>
    </message>
    <message>
        <source>NetworkManager has answered for %1 of %2 connections so far; the profile list is incomplete.</source>
        <translation>NetworkManager 目前已对 %2 个连接中的 %1 个作出应答；配置文件列表不完整。</translation>
    </message>
    <message>
        <source>NetworkManager answered in an unexpected form; that part is left out: %1</source>
        <translation>NetworkManager 的应答格式异常；该部分已略去：%1</translation>
    </message>
    <message>
        <source>NetworkManager could not give a connection; it is left out: %1</source>
        <translation>NetworkManager 无法提供某个连接；该连接已略去：%1</translation>
    </message>
    <message>
        <source>NetworkManager sent more than the limits allow; that part is left out: %1</source>
        <translation>NetworkManager 发送的内容超出限制；该部分已略去：%1</translation>
    </message>
    <message>
        <source>NetworkManager lists more than %1 connections; the rest are left out.</source>
        <translation>NetworkManager 列出的连接超过 %1 个；其余的已略去。</translation>
    </message>
    <message>
        <source>NetworkManager lists more than %1 active connections; the rest are left out.</source>
        <translation>NetworkManager 列出的活动连接超过 %1 个；其余的已略去。</translation>
    </message>
    <message>
        <source>NetworkManager did not answer within 2 s about &quot;%1&quot;; it was not changed.</source>
        <translation>NetworkManager 在 2 秒内未就“%1”作出应答；它未被更改。</translation>
    </message>
    <message>
        <source>Discard the changes since the last save and close the dialog (Escape)</source>
        <translation>放弃上次保存以来的更改并关闭对话框（Esc 键）</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>已保存</translation>
    </message>
    <message>
        <source>Connected - disconnect to change the connection settings</source>
        <translation>已连接 - 请先断开连接再更改连接设置</translation>
    </message>
    <message>
        <source>No data card - the connection type and IP type appear when a card is attached</source>
        <translation>无数据卡 - 插入数据卡后将显示连接类型和 IP 类型</translation>
    </message>
    <message>
        <source>Device query failed - %1 returned %2; the page shows only what the card reported</source>
        <translation>设备查询失败 - %1 返回 %2；页面只显示数据卡报告的内容</translation>
    </message>
    <message>
        <source>Connection manager (reference host)</source>
        <translation>连接管理器（参考主机）</translation>
    </message>
    <message>
        <source>Module:</source>
        <translation>模块：</translation>
    </message>
    <message>
        <source>Settings file:</source>
        <translation>设置文件：</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>语言：</translation>
    </message>
    <message>
        <source>Not saved yet - the change is kept, and Apply saves it again</source>
        <translation>尚未保存 - 更改已保留，点击“应用”可再次保存</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>The card is starting</source>
        <translation>数据卡正在启动</translation>
    </message>
    <message>
        <source>The card needs its SIM PIN</source>
        <translation>数据卡需要 SIM 卡的 PIN 码</translation>
    </message>
    <message>
        <source>The card needs its SIM PUK</source>
        <translation>数据卡需要 SIM 卡的 PUK 码</translation>
    </message>
    <message>
        <source>The card failed: %1</source>
        <translation>数据卡故障：%1</translation>
    </message>
    <message>
        <source>no SIM card</source>
        <translation>没有 SIM 卡</translation>
    </message>
    <message>
        <source>the SIM card cannot be used</source>
        <translation>SIM 卡无法使用</translation>
    </message>
    <message>
        <source>its capabilities are unknown</source>
        <translation>其功能未知</translation>
    </message>
    <message>
        <source>the eSIM has no profile</source>
        <translation>eSIM 没有配置文件</translation>
    </message>
    <message>
        <source>reason unknown</source>
        <translation>原因未知</translation>
    </message>
    <message>
        <source>ModemManager answered in an unexpected form - what could not be read is left out</source>
        <translation>ModemManager 的应答格式不符合预期 - 无法读取的部分已略去</translation>
    </message>
    <message>
        <source>ModemManager sent more than the device library keeps - the rest is ignored</source>
        <translation>ModemManager 发送的内容超出设备库的上限 - 其余部分已忽略</translation>
    </message>
</context>
</TS>
