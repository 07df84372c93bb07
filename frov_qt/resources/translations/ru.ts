<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Выбрать цвет</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Выбрать файл</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Выберите фильтр&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Ошибка чтения параметров фильтра

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Нет параметров&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Доступные фильтры (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Переименовать избранное</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Удалить из избранного</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Клонировать избранное</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Добавить в избранное</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Видимые</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Избранное&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Действительно удалить из избранного?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Выбрать папку</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Ввод / Вывод</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Входные слои</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Режим вывода</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Режим предпросмотра</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Активный (по умолчанию)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Активный и ниже</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Активный и выше</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Все видимые</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Все невидимые</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Все видимые (по убыв.)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Все невидимые (по убыв.)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Все (по убыв.)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Заменить (по умолчанию)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Новые слои</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Новые активные слои</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Новое изображение</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>1-й выход (по умолчанию)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>2-й выход</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>3-й выход</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>4-й выход</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>1-й -&gt; 2-й выход</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>1-й -&gt; 3-й выход</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>1-й -&gt; 4-й выход</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Все выходы</translation>
    </message>
</context>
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
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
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
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Избранное&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Поиск в списке фильтров (%1)</translation>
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
