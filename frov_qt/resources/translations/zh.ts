<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>选择颜色</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>选择文件</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;请选择滤镜&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>读取滤镜参数出错

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;无参数&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>可用滤镜（%1）</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>重命名收藏</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>删除收藏</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>复制收藏</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>添加收藏</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>可见</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;收藏&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>确定要删除以下收藏吗？

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>选择文件夹</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>输入 / 输出</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>输入图层</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>输出模式</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>预览模式</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>活动图层（默认）</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>活动图层及其下方</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>活动图层及其上方</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>所有可见图层</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>所有不可见图层</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>所有可见图层（降序）</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>所有不可见图层（降序）</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>全部（降序）</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>原位替换（默认）</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>新图层</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>新的活动图层</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>新图像</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>第 1 个输出（默认）</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>第 2 个输出</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>第 3 个输出</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>第 4 个输出</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>第 1 -&gt; 第 2 个输出</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>第 1 -&gt; 第 3 个输出</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>第 1 -&gt; 第 4 个输出</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>所有输出</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;（需要重新启动）&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>系统默认（%1）</translation>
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
        <translation>FROV-Qt 插件进度</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[正在处理 %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>正在更新滤镜...</translation>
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
        <translation>[正在处理 %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[正在处理 %1]</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;收藏&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>在滤镜列表中搜索（%1）</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>重置缩放</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>警告：预览可能不准确（缩放比例已更改）</translation>
    </message>
</context>
</TS>
