<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk">
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Потрібен перезапуск)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Системна (%1)</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Перервати</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Перебіг роботи модуля FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Обробка %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Оновлення фільтрів...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Обробка %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Обробка %1]</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Зменшити</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Збільшити</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Скинути масштаб</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Увага: попередній перегляд може бути неточним (масштаб змінено)</translation>
    </message>
</context>
</TS>
