<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;（需要重新啟動）&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>系統預設（%1）</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>FROV-Qt 外掛程式進度</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[正在處理 %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>正在更新濾鏡...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[正在處理 %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[正在處理 %1]</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>重設縮放</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>警告：預覽可能不準確（縮放比例已變更）</translation>
    </message>
</context>
</TS>
