<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(再起動が必要)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>システムの既定 (%1)</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>中断</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>FROV-Qt プラグインの進行状況</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[処理中 %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>フィルターを更新しています...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[処理中 %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[処理中 %1]</translation>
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
        <translation>拡大</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>ズームをリセット</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>警告: プレビューが不正確な場合があります (ズーム倍率が変更されました)</translation>
    </message>
</context>
</TS>
