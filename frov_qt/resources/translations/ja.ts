<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>色を選択</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>ファイルを選択</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;フィルターを選択してください&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>フィルターのパラメーターの読み込みエラー

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;パラメーターなし&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>利用できるフィルター (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>お気に入りの名前を変更</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>お気に入りを削除</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>お気に入りを複製</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>お気に入りに追加</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;お気に入り&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>次のお気に入りを削除しますか?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>フォルダーを選択</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>入力 / 出力</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>入力レイヤー</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>出力モード</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>プレビューモード</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>アクティブ (既定)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>アクティブとその下</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>アクティブとその上</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>表示中のすべて</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>非表示のすべて</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>表示中のすべて (降順)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>非表示のすべて (降順)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>すべて (降順)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>置き換え (既定)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>新しいレイヤー</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>新しいアクティブレイヤー</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>新しい画像</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>第 1 出力 (既定)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>第 2 出力</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>第 3 出力</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>第 4 出力</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>第 1 -&gt; 第 2 出力</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>第 1 -&gt; 第 3 出力</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>第 1 -&gt; 第 4 出力</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>すべての出力</translation>
    </message>
</context>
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
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;お気に入り&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>フィルター一覧を検索 (%1)</translation>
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
