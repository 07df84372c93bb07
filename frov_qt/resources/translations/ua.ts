<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Вибрати колір</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Вибрати файл</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Виберіть фільтр&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Помилка читання параметрів фільтра

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Немає параметрів&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Доступні фільтри (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Перейменувати обране</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Вилучити з обраного</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Клонувати обране</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Додати до обраного</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Видимі</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Обране&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Справді вилучити з обраного?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Вибрати теку</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Вхід / Вихід</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Вхідні шари</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Режим виводу</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Режим перегляду</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Немає</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Активний (типово)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Активний і нижче</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Активний і вище</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Усі видимі</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Усі невидимі</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Усі видимі (за спад.)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Усі невидимі (за спад.)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Усі (за спад.)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Замінити (типово)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Нові шари</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Нові активні шари</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Нове зображення</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1-й вихід (типово)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2-й вихід</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3-й вихід</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4-й вихід</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1-й -&gt; 2-й вихід</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1-й -&gt; 3-й вихід</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1-й -&gt; 4-й вихід</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Усі виходи</translation>
    </message>
</context>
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
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Оновити</translation>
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
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Обране&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Пошук</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Пошук у списку фільтрів (%1)</translation>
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
