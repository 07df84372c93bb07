<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>選擇顏色</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>選擇檔案</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;請選擇濾鏡&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>讀取濾鏡參數時發生錯誤

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;無參數&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>可用濾鏡（%1）</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>重新命名我的最愛</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>移除我的最愛</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>複製我的最愛</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>加入我的最愛</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>可見</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;我的最愛&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>確定要移除以下我的最愛嗎？

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>選擇資料夾</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>輸入 / 輸出</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>輸入圖層</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>輸出模式</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>預覽模式</translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>作用中圖層（預設）</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>作用中圖層及其下方</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>作用中圖層及其上方</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>所有可見圖層</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>所有不可見圖層</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>所有可見圖層（遞減）</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>所有不可見圖層（遞減）</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>全部（遞減）</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>原位取代（預設）</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>新圖層</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>新的作用中圖層</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>新影像</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>第 1 個輸出（預設）</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>第 2 個輸出</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>第 3 個輸出</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>第 4 個輸出</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>第 1 -&gt; 第 2 個輸出</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>第 1 -&gt; 第 3 個輸出</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>第 1 -&gt; 第 4 個輸出</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>所有輸出</translation>
    </message>
</context>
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
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>更新</translation>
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
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;我的最愛&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>在濾鏡清單中搜尋（%1）</translation>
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
