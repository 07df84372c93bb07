<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Нужен перезапуск)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Системный (%1)</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Ход работы модуля FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Обработка %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Обновление фильтров...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Обработка %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Обработка %1]</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Уменьшить</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Увеличить</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Сбросить масштаб</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Внимание: предпросмотр может быть неточным (масштаб был изменён)</translation>
    </message>
</context>
</TS>
