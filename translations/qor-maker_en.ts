<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>qor::DocumentController</name>
    <message>
        <source>%1 行目 %2 番目の項目</source>
        <translation>line %1, field %2</translation>
    </message>
    <message>
        <source>%1 行目</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>ファイルの読込に失敗しました。
</source>
        <translation>Could not read the file.
</translation>
    </message>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>ファイルが保存されていません
保存しますか？</source>
        <translation>The file has not been saved.
Save it?</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>「修復して開く」で、読めない項目を空の値にして開きます。元のファイルは変わりません。</source>
        <translation>&quot;Open repaired&quot; opens it with the unreadable fields left empty. The original file is not changed.</translation>
    </message>
    <message>
        <source>修復して開く</source>
        <translation>Open repaired</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>修復</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>%1 を修復して開きました。元のファイルは変わりません。
修復した項目:</source>
        <translation>Opened %1 repaired. The original file is not changed.
Repaired fields:</translation>
    </message>
    <message numerus="yes">
        <source>ほか %n 件</source>
        <translation>
            <numerusform>%n more</numerusform>
            <numerusform>%n more</numerusform>
        </translation>
    </message>
    <message>
        <source>データファイル(*.qor)|*.qor</source>
        <translation>Story file (*.qor)|*.qor</translation>
    </message>
    <message>
        <source>%1 は既にあります。置き換えますか?</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
    <message>
        <source>データファイル|*.qor</source>
        <translation>Story file|*.qor</translation>
    </message>
    <message>
        <source>復元</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>&apos;%1&apos; の設定に失敗しました</source>
        <translation>Failed to set &apos;%1&apos;.</translation>
    </message>
    <message numerus="yes">
        <source>ファイルが %n 行しかありません。%1 行必要です</source>
        <translation>
            <numerusform>the file has %n line, %1 are needed</numerusform>
            <numerusform>the file has %n lines, %1 are needed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>先頭の行の項目が %n 個しかありません。%1 個必要です</source>
        <translation>
            <numerusform>the header has %n field, %1 are needed</numerusform>
            <numerusform>the header has %n fields, %1 are needed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ページの行の項目が %n 個しかありません。%1 個必要です</source>
        <translation>
            <numerusform>the page line has %n field, %1 are needed</numerusform>
            <numerusform>the page line has %n fields, %1 are needed</numerusform>
        </translation>
    </message>
    <message>
        <source>「%1」は数ではありません</source>
        <translation>&quot;%1&quot; is not a number</translation>
    </message>
    <message>
        <source>ファイルを読めません: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>ファイルはほかのプログラムで変更されています</source>
        <translation>The file was changed by another program</translation>
    </message>
    <message>
        <source>上書き保存</source>
        <translation>Overwrite</translation>
    </message>
    <message>
        <source>読み込み直す</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 はほかのプログラムで変更されました。
読み込み直しますか?</source>
        <translation>%1 was changed by another program.
Reload it?</translation>
    </message>
</context>
<context>
    <name>qor::ErrorText</name>
    <message>
        <source>ファイル %1 を作成できません</source>
        <translation>Cannot create the file %1</translation>
    </message>
    <message>
        <source>ストリームへの書き込みエラー</source>
        <translation>Error writing to the stream</translation>
    </message>
    <message>
        <source>ファイルではなくフォルダです</source>
        <translation>is a folder, not a file</translation>
    </message>
    <message>
        <source>普通のファイルではありません</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>%1 MiB より大きいファイルです</source>
        <translation>is larger than %1 MiB</translation>
    </message>
</context>
<context>
    <name>qor::FileBrowserPanel</name>
    <message>
        <source>その他のフォルダ...</source>
        <translation>Other folder...</translation>
    </message>
    <message>
        <source>画像を挿入</source>
        <translation>Insert Image</translation>
    </message>
</context>
<context>
    <name>qor::FindController</name>
    <message>
        <source>検索と置換...</source>
        <translation>Find and Replace...</translation>
    </message>
</context>
<context>
    <name>qor::FindResultsModel</name>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>メッセージ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>リンク%1</source>
        <translation>Link %1</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>場所</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>qor::FindWindow</name>
    <message>
        <source>検索と置換</source>
        <translation>Find and Replace</translation>
    </message>
    <message>
        <source>大文字と小文字を区別する</source>
        <translation>Match case</translation>
    </message>
    <message>
        <source>全角と半角を区別する</source>
        <translation>Match full and half width</translation>
    </message>
    <message>
        <source>正規表現</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>置換</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>すべて置換</source>
        <translation>Replace All</translation>
    </message>
    <message>
        <source>正規表現が正しくありません: %1</source>
        <translation>The regular expression is not valid: %1</translation>
    </message>
    <message numerus="yes">
        <source>%n 件</source>
        <translation>
            <numerusform>%n match</numerusform>
            <numerusform>%n matches</numerusform>
        </translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>%1 ページのリンク%2</source>
        <translation>page %1 link %2</translation>
    </message>
    <message>
        <source>%1に改行は入れられません。置換しませんでした。</source>
        <translation>%1 cannot hold a line break. Nothing was replaced.</translation>
    </message>
    <message>
        <source>%1 ページのメッセージ</source>
        <translation>page %1 message</translation>
    </message>
    <message>
        <source>正規表現の照合が複雑すぎるため、%1で中断しました。正規表現を簡単にしてください。</source>
        <translation>The regular expression is too complex to match; it stopped at %1. Please simplify it.</translation>
    </message>
    <message numerus="yes">
        <source>%n 件を置換します。よろしいですか?</source>
        <translation>
            <numerusform>Replace %n match?</numerusform>
            <numerusform>Replace %n matches?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 件を置換しました</source>
        <translation>
            <numerusform>Replaced %n match</numerusform>
            <numerusform>Replaced %n matches</numerusform>
        </translation>
    </message>
    <message>
        <source>検索する文字列</source>
        <translation>Find what</translation>
    </message>
    <message>
        <source>置換後の文字列</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>検索する文字列(&amp;S):</source>
        <translation>Fi&amp;nd what:</translation>
    </message>
    <message>
        <source>置換後の文字列(&amp;W):</source>
        <translation>Replace &amp;with:</translation>
    </message>
</context>
<context>
    <name>qor::HelpController</name>
    <message>
        <source>QOR Maker バージョン %1

ブラウザで遊ぶ分岐型ゲームブックを作るためのエディタです。

QOR Maker: © 2026 QOR Maker developers. All rights reserved.
使用しているライブラリ:
  Qt 6: GNU LGPL 3.0
  Graphviz: Eclipse Public License 1.0
  nlohmann-json: MIT License</source>
        <translation>QOR Maker version %1

An editor for branching gamebooks played in a web browser.

QOR Maker: © 2026 QOR Maker developers. All rights reserved.
Libraries used:
  Qt 6: GNU LGPL 3.0
  Graphviz: Eclipse Public License 1.0
  nlohmann-json: MIT License</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>QOR Maker について</source>
        <translation>About QOR Maker</translation>
    </message>
    <message>
        <source>ヘルプのページ %1 が見つかりません:
</source>
        <translation>The help page %1 was not found in:
</translation>
    </message>
    <message>
        <source>ヘルプのページを開けませんでした。
%1
%2</source>
        <translation>Could not open the help page.
%1
%2</translation>
    </message>
</context>
<context>
    <name>qor::MainWindow</name>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>やり直し(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>切り取り(&amp;T)</source>
        <translation>Cu&amp;t</translation>
    </message>
    <message>
        <source>コピー(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>貼り付け(&amp;P)</source>
        <translation>&amp;Paste</translation>
    </message>
    <message>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>前のページ</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>次のページ</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>プレビュー (F5)</source>
        <translation>Preview (F5)</translation>
    </message>
    <message>
        <source>操作の履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>操作を元に戻す(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>操作をやり直す(&amp;R)</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>&lt;読み込んだ時点&gt;</source>
        <translation>&lt;as loaded&gt;</translation>
    </message>
    <message>
        <source>切り取り</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>%1 ページのタイマー</source>
        <translation>page %1 timer</translation>
    </message>
    <message>
        <source>%1 ページ リンク%2</source>
        <translation>page %1 link %2</translation>
    </message>
    <message>
        <source>このページへのリンク: </source>
        <translation>Links to this page: </translation>
    </message>
    <message>
        <source>%1ページのデータを消去します</source>
        <translation>Clear the data of page %1?</translation>
    </message>
    <message>
        <source>最終ページにデータがあるのでページ挿入できません</source>
        <translation>The last page holds data, so no page can be inserted.</translation>
    </message>
    <message>
        <source>%1ページに空ページを挿入します</source>
        <translation>Insert an empty page at page %1?</translation>
    </message>
    <message>
        <source>%1ページのデータを削除します</source>
        <translation>Delete the data of page %1?</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>保存されていない変更のコピーがあります。</source>
        <translation>There are copies of unsaved changes.</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>時刻</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>(保存していないストーリー)</source>
        <translation>(story never saved)</translation>
    </message>
    <message>
        <source>復元</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>破棄</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>未保存の変更があります</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>保存済み</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>  最後の保存: </source>
        <translation>  Last saved: </translation>
    </message>
    <message>
        <source>  復元用のコピー: </source>
        <translation>  Recovery copy: </translation>
    </message>
    <message>
        <source>ページ消去(&amp;L)</source>
        <translation>C&amp;lear Page</translation>
    </message>
    <message>
        <source>ページ挿入(&amp;I)</source>
        <translation>&amp;Insert Page</translation>
    </message>
    <message>
        <source>ページ削除(&amp;D)</source>
        <translation>&amp;Delete Page</translation>
    </message>
    <message>
        <source>ページコピー(&amp;Y)</source>
        <translation>Cop&amp;y Page</translation>
    </message>
    <message>
        <source>ページ貼り付け(&amp;A)</source>
        <translation>P&amp;aste Page</translation>
    </message>
    <message>
        <source>ファイルパネル(&amp;P)</source>
        <translation>File &amp;Panel</translation>
    </message>
    <message>
        <source>ファイルパネルを閉じる</source>
        <translation>Close the file panel</translation>
    </message>
    <message>
        <source>ファイルパネルを開く</source>
        <translation>Open the file panel</translation>
    </message>
    <message>
        <source>ストーリーのフォルダにコピーしますか?</source>
        <translation>Copy it into the story&apos;s folder?</translation>
    </message>
    <message>
        <source>名前だけ入れる</source>
        <translation>Put in the name only</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>画像 %1 をストーリーのフォルダにコピーできません: %2</source>
        <translation>The image %1 cannot be copied into the story&apos;s folder: %2</translation>
    </message>
    <message>
        <source>ストーリーのフォルダには別のファイル %1 があります。コピーの名前:</source>
        <translation>The story&apos;s folder already holds another file %1. Name of the copy:</translation>
    </message>
    <message>
        <source>%1 は画像のファイル名になりません (.jpg .gif .png .webp .svg)。コピーの名前:</source>
        <translation>%1 is no image file name (.jpg .gif .png .webp .svg). Name of the copy:</translation>
    </message>
</context>
<context>
    <name>qor::PageEditor</name>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>ウインドウ</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>横</source>
        <translation>W</translation>
    </message>
    <message>
        <source>縦</source>
        <translation>H</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Linux 版 QOR Maker 開発チーム</source>
        <translation>QOR Maker for Linux team</translation>
    </message>
    <message>
        <source>メッセージ</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>リンク</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>タイマー</source>
        <translation>Timer</translation>
    </message>
    <message>
        <source>ウインドウの横</source>
        <translation>Window width</translation>
    </message>
    <message>
        <source>ウインドウの縦</source>
        <translation>Window height</translation>
    </message>
    <message>
        <source>ページ一覧</source>
        <translation>Page list</translation>
    </message>
    <message>
        <source>リンクの並べ方</source>
        <translation>Link layout</translation>
    </message>
    <message>
        <source>タイマーの秒数</source>
        <translation>Timer seconds</translation>
    </message>
    <message>
        <source>タイマーの行き先</source>
        <translation>Timer target</translation>
    </message>
    <message>
        <source>リンク%1の文字</source>
        <translation>Link %1 text</translation>
    </message>
    <message>
        <source>リンク%1の行き先</source>
        <translation>Link %1 target</translation>
    </message>
    <message>
        <source>縦</source>
        <comment>link layout</comment>
        <translation>Stack</translation>
    </message>
    <message>
        <source>横</source>
        <comment>link layout</comment>
        <translation>Row</translation>
    </message>
    <message>
        <source>横( | )</source>
        <comment>link layout</comment>
        <translation>Row |</translation>
    </message>
    <message>
        <source>「%1」は Shift_JIS にないため参照 (%2) として保存されます</source>
        <translation>&quot;%1&quot; is not in Shift_JIS, so it is stored as the reference %2</translation>
    </message>
</context>
<context>
    <name>qor::PreviewController</name>
    <message>
        <source>プレビュー</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>このページからプレビュー</source>
        <translation>Preview from This Page</translation>
    </message>
    <message>
        <source>1ファイルのゲームをプレビュー</source>
        <translation>Preview Single-File Game</translation>
    </message>
    <message>
        <source>このページには内容がないのでプレビューできません</source>
        <translation>This page has no content to preview.</translation>
    </message>
    <message>
        <source>プレビューのページを開けませんでした。
%1
ページは次のフォルダにあります:
%2</source>
        <translation>Could not open the preview.
%1
The pages are in this folder:
%2</translation>
    </message>
</context>
<context>
    <name>qor::PublishController</name>
    <message>
        <source>書き出し先のフォルダの途中がシンボリックリンクです</source>
        <translation>A folder on the way to the destination is a symbolic link</translation>
    </message>
    <message>
        <source>ストーリーのフォルダにありません</source>
        <translation>not in the story&apos;s folder</translation>
    </message>
    <message>
        <source>ストーリーのフォルダの外を指しています</source>
        <translation>points outside the story&apos;s folder</translation>
    </message>
    <message>
        <source>普通のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>JPEG・GIF・PNG・WebP・SVG の画像ではありません</source>
        <translation>not a JPEG, GIF, PNG, WebP or SVG image</translation>
    </message>
    <message>
        <source>大きすぎます</source>
        <translation>too large</translation>
    </message>
    <message>
        <source>読めません (%1)</source>
        <translation>cannot be read (%1)</translation>
    </message>
    <message>
        <source>コピーしなかった画像があります:</source>
        <translation>Some images were not copied:</translation>
    </message>
    <message numerus="yes">
        <source>ストーリーの検査でエラーが %n 件見つかりました。このまま書き出すと、ゲームはそこで止まります。</source>
        <translation>
            <numerusform>The story check found %n error. Published as it is, the game stops there.</numerusform>
            <numerusform>The story check found %n errors. Published as it is, the game stops there.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ほか %n 件</source>
        <translation>
            <numerusform>%n more</numerusform>
            <numerusform>%n more</numerusform>
        </translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>%1 ページ</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>%1: 画像 %2 がストーリーのフォルダにないので埋め込めませんでした</source>
        <translation>%1: image %2 is not in the story&apos;s folder, so it was not embedded</translation>
    </message>
    <message>
        <source>%1: %2 は JPEG・GIF・PNG・WebP・SVG の画像でないか大きすぎるので埋め込めませんでした</source>
        <translation>%1: %2 is not a JPEG, GIF, PNG, WebP or SVG image, or is too large, so it was not embedded</translation>
    </message>
    <message>
        <source>%1: 画像 %2 はファイルの外のアドレスなので表示されません</source>
        <translation>%1: image %2 is an address outside the file, so it will not show</translation>
    </message>
    <message>
        <source>%1: 画像 %2 はストーリーのフォルダの外を指しているので埋め込みませんでした</source>
        <translation>%1: image %2 points outside the story&apos;s folder, so it was not embedded</translation>
    </message>
    <message>
        <source>%1: 画像 %2 を読めなかったので埋め込めませんでした</source>
        <translation>%1: image %2 could not be read, so it was not embedded</translation>
    </message>
    <message>
        <source>メッセージ</source>
        <translation>message</translation>
    </message>
    <message>
        <source>リンク</source>
        <translation>link </translation>
    </message>
    <message>
        <source>%1: %2に文字として読めないバイトがあり、� と表示されます</source>
        <translation>%1: %2 has bytes that are not readable text; they show as �</translation>
    </message>
    <message>
        <source>1ファイルのゲームとして書き出し...</source>
        <translation>Publish as Single-File Game...</translation>
    </message>
    <message>
        <source>ZIPで書き出し...</source>
        <translation>Publish as ZIP...</translation>
    </message>
    <message>
        <source>1ファイルのゲームでリンクを並べ替えない</source>
        <translation>Keep Link Order in Single-File Game</translation>
    </message>
    <message>
        <source>HTML書き出し</source>
        <translation>Export HTML</translation>
    </message>
    <message>
        <source>ZIPファイル|*.zip</source>
        <translation>ZIP file|*.zip</translation>
    </message>
    <message>
        <source>HTMLファイル|*.html</source>
        <translation>HTML file|*.html</translation>
    </message>
    <message>
        <source>ZIPで書き出し</source>
        <translation>Publish as ZIP</translation>
    </message>
    <message>
        <source>1ファイルのゲームとして書き出し</source>
        <translation>Publish as Single-File Game</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>そのまま書き出す</source>
        <translation>Publish Anyway</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ゲームを %1 に書き出せませんでした
%2</source>
        <translation>Could not publish the game to %1
%2</translation>
    </message>
    <message>
        <source>ゲームを %1 に書き出しました。</source>
        <translation>Published the game to %1.</translation>
    </message>
    <message>
        <source>

注意:</source>
        <translation>

Note:</translation>
    </message>
    <message numerus="yes">
        <source>
・ほか %n 件</source>
        <translation>
            <numerusform>
・%n more</numerusform>
            <numerusform>
・%n more</numerusform>
        </translation>
    </message>
    <message>
        <source>フォルダを開く</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ブラウザで開く</source>
        <translation>Open in Browser</translation>
    </message>
    <message>
        <source>デスクトップで開けませんでした:
%1
%2</source>
        <translation>The desktop could not open it:
%1
%2</translation>
    </message>
    <message>
        <source>Webページ(*.htm)|*.htm</source>
        <translation>Web page (*.htm)|*.htm</translation>
    </message>
    <message>
        <source>%1: %2の &lt;style&gt; 要素はゲームのボタンを変えられるので、1 ファイルのゲームでは使いません (style 属性は使えます)</source>
        <translation>%1: the &lt;style&gt; element in the %2 could change the game&apos;s own buttons, so the one-file game leaves it out (style attributes still work)</translation>
    </message>
</context>
<context>
    <name>qor::QtInteraction</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>qor::RecentFiles</name>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>(なし)</source>
        <translation>(none)</translation>
    </message>
    <message>
        <source>見つからないファイルを一覧から消す</source>
        <translation>Remove Missing Files from the List</translation>
    </message>
</context>
<context>
    <name>qor::StoryCheckController</name>
    <message>
        <source>ストーリーの検査</source>
        <translation>Story Check</translation>
    </message>
</context>
<context>
    <name>qor::StoryCheckDialog</name>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>メモ</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>ストーリーの検査</source>
        <translation>Story Check</translation>
    </message>
    <message>
        <source>再検査(&amp;R)</source>
        <translation>&amp;Recheck</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 ページ  %2  %3</source>
        <translation>Page %1  %2  %3</translation>
    </message>
    <message>
        <source>見つかった問題はありません</source>
        <translation>No problems found</translation>
    </message>
    <message>
        <source>%1、%2、%3</source>
        <translation>%1, %2, %3</translation>
    </message>
    <message numerus="yes">
        <source>エラー %n 件</source>
        <translation>
            <numerusform>%n error</numerusform>
            <numerusform>%n errors</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>警告 %n 件</source>
        <translation>
            <numerusform>%n warning</numerusform>
            <numerusform>%n warnings</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>メモ %n 件</source>
        <translation>
            <numerusform>%n note</numerusform>
            <numerusform>%n notes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qor::StoryDocument</name>
    <message>
        <source>%1ページのメッセージ</source>
        <translation>page %1 message</translation>
    </message>
    <message>
        <source>%1ページのリンク%2</source>
        <translation>page %1 link %2</translation>
    </message>
    <message>
        <source>%1ページのリンク%2の行き先</source>
        <translation>page %1 link %2 target</translation>
    </message>
    <message>
        <source>%1ページのタイマー</source>
        <translation>page %1 timer</translation>
    </message>
    <message>
        <source>%1ページのタイマーの行き先</source>
        <translation>page %1 timer target</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>title</translation>
    </message>
    <message>
        <source>ウインドウの横</source>
        <translation>window width</translation>
    </message>
    <message>
        <source>ウインドウの縦</source>
        <translation>window height</translation>
    </message>
    <message>
        <source>%1ページの消去</source>
        <translation>clear page %1</translation>
    </message>
    <message>
        <source>%1ページへの挿入</source>
        <translation>insert at page %1</translation>
    </message>
    <message>
        <source>%1ページの削除</source>
        <translation>delete page %1</translation>
    </message>
    <message>
        <source>%1ページへの貼り付け</source>
        <translation>paste at page %1</translation>
    </message>
    <message>
        <source>%1ページへの画像リンク</source>
        <translation>image link on page %1</translation>
    </message>
    <message>
        <source>%1ページへの画像の挿入</source>
        <translation>image in page %1</translation>
    </message>
    <message>
        <source>[編集中]</source>
        <translation>[modified]</translation>
    </message>
    <message>
        <source>読み込み直し</source>
        <translation>Reload</translation>
    </message>
</context>
<context>
    <name>qor::StoryMapController</name>
    <message>
        <source>ストーリーマップ</source>
        <translation>Story Map</translation>
    </message>
    <message>
        <source>リンクをつなぐ</source>
        <translation>Connect Link</translation>
    </message>
    <message>
        <source>%1 ページのリンクは 5 つとも使われています</source>
        <translation>All 5 links of page %1 are in use</translation>
    </message>
    <message>
        <source>新しいページ</source>
        <translation>New page</translation>
    </message>
    <message>
        <source>空いているページがありません</source>
        <translation>No empty page left</translation>
    </message>
    <message>
        <source>タイマーの行き先を変える</source>
        <translation>Change Timer Target</translation>
    </message>
    <message>
        <source>リンクの行き先を変える</source>
        <translation>Change Link Target</translation>
    </message>
    <message>
        <source>タイマーを止める</source>
        <translation>Stop Timer</translation>
    </message>
    <message>
        <source>リンクを消す</source>
        <translation>Delete Link</translation>
    </message>
    <message>
        <source>PNG 画像(*.png)|*.png|SVG 画像(*.svg)|*.svg</source>
        <translation>PNG image (*.png)|*.png|SVG image (*.svg)|*.svg</translation>
    </message>
    <message>
        <source>画像として保存</source>
        <translation>Save as Image</translation>
    </message>
    <message>
        <source>マップを %1 に保存できませんでした
%2</source>
        <translation>Could not save the map to %1
%2</translation>
    </message>
</context>
<context>
    <name>qor::StoryMapView</name>
    <message>
        <source>ストーリーマップ</source>
        <translation>Story Map</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1 ページ (中身なし)</source>
        <translation>Page %1 (empty)</translation>
    </message>
    <message>
        <source>%1 ページ</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>%1 ページ: %2</source>
        <translation>Page %1: %2</translation>
    </message>
    <message>
        <source>%1 ページのタイマー → %2</source>
        <translation>Page %1 timer → %2</translation>
    </message>
    <message>
        <source>%1 ページのリンク%2 → %3</source>
        <translation>Page %1 link %2 → %3</translation>
    </message>
</context>
<context>
    <name>qor::StoryMapWindow</name>
    <message>
        <source>はじめのページ</source>
        <translation>First page</translation>
    </message>
    <message>
        <source>行き止まり</source>
        <translation>Dead end</translation>
    </message>
    <message>
        <source>たどり着けない</source>
        <translation>Unreachable</translation>
    </message>
    <message>
        <source>── 中身のないページへ</source>
        <translation>── to an empty page</translation>
    </message>
    <message>
        <source>- - タイマー</source>
        <translation>- - timer</translation>
    </message>
    <message>
        <source>Ctrl+ホイール・＋／－で拡大縮小、ドラッグで移動、クリックでそのページへ。ページからページへドラッグでリンク、矢印の先をドラッグで行き先の変更、Delete で削除</source>
        <translation>Ctrl+wheel or +/− to zoom, drag to move, click to go to a page. Drag from page to page to link, drag an arrowhead to retarget, Delete to remove</translation>
    </message>
    <message>
        <source>ストーリーマップ</source>
        <translation>Story Map</translation>
    </message>
    <message>
        <source>リンクの文字(&amp;L)</source>
        <translation>&amp;Link Text</translation>
    </message>
    <message>
        <source>画像として保存(&amp;S)...</source>
        <translation>&amp;Save as Image...</translation>
    </message>
    <message>
        <source>%1 ページから %2 ページへのリンクの文字</source>
        <translation>Text of the link from page %1 to page %2</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 s</translation>
    </message>
</context>
<context>
    <name>qor::StoryRecovery</name>
    <message>
        <source>保存されていない変更のコピーを読み込めませんでした。
コピーは %1 に残してあります。</source>
        <translation>Could not read the copy of unsaved changes.
The copy is kept at %1.</translation>
    </message>
    <message>
        <source>保存されていない変更が見つかりました。復元しますか?</source>
        <translation>Unsaved changes were found. Restore them?</translation>
    </message>
</context>
<context>
    <name>qor::TwineController</name>
    <message>
        <source>無題</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Twine から読み込み...</source>
        <translation>Import from Twine...</translation>
    </message>
    <message>
        <source>Twee 3 として書き出し...</source>
        <translation>Export as Twee 3...</translation>
    </message>
    <message>
        <source>Twine のストーリー (Twee 3, Twine 2 HTML)|*.twee *.tw *.html *.htm</source>
        <translation>Twine story (Twee 3, Twine 2 HTML)|*.twee *.tw *.html *.htm</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 には複数のストーリーがあります。読み込むストーリーを選んでください。</source>
        <translation>%1 holds several stories. Choose the one to import.</translation>
    </message>
    <message>
        <source>Twine のストーリーを読み込めませんでした。</source>
        <translation>Could not import the Twine story.</translation>
    </message>
    <message>
        <source>Twine から読み込み</source>
        <translation>Import from Twine</translation>
    </message>
    <message>
        <source>読み込みました。次の点を確かめてください:</source>
        <translation>Imported. Please check the following:</translation>
    </message>
    <message>
        <source>Twee 3 として書き出し</source>
        <translation>Export as Twee 3</translation>
    </message>
    <message>
        <source>書き出しました。次の文字は元に戻りません:</source>
        <translation>Exported. These characters will not come back:</translation>
    </message>
</context>
<context>
    <name>qor::TwineProblemText</name>
    <message>
        <source>「%1」</source>
        <translation>&quot;%1&quot;</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 ページのメッセージ</source>
        <translation>page %1&apos;s message</translation>
    </message>
    <message>
        <source>%1 ページのリンク%2</source>
        <translation>page %1&apos;s link %2</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>the title</translation>
    </message>
    <message>
        <source>ファイルを読めません: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>%1 行目: UTF-8 のテキストではありません</source>
        <translation>line %1: not UTF-8 text</translation>
    </message>
    <message>
        <source>%1 行目: 要素の入れ子が %2 段より深くなっています</source>
        <translation>line %1: elements nested more than %2 deep</translation>
    </message>
    <message>
        <source>%1 行目: パッセージの見出しに名前がありません</source>
        <translation>line %1: a passage header without a name</translation>
    </message>
    <message>
        <source>パッセージがありません (「::」で始まる行がパッセージの始まりです)</source>
        <translation>no passage in it (a line starting with &quot;::&quot; begins one)</translation>
    </message>
    <message>
        <source>Twine 2 のストーリーがありません (&lt;tw-storydata&gt; 要素がありません)</source>
        <translation>no Twine 2 story in it (no &lt;tw-storydata&gt; element)</translation>
    </message>
    <message>
        <source>「%1」という名前のストーリーはありません。入っているのは %2 です</source>
        <translation>no story named &quot;%1&quot; in it; it holds %2</translation>
    </message>
    <message>
        <source>複数のストーリーが入っています: %1</source>
        <translation>the archive holds several stories: %1</translation>
    </message>
    <message numerus="yes">
        <source>ページになるパッセージが %n 個あります。1 つのストーリーに入るのは %1 ページまでです</source>
        <translation>
            <numerusform>%n passage would be a page, a story holds at most %1</numerusform>
            <numerusform>%n passages would be pages, a story holds at most %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>パッセージ「%1」にリンクが %n 個あります。1 ページに入るリンクは %2 個までです</source>
        <translation>
            <numerusform>passage &quot;%1&quot; has %n link, a page holds at most %2</numerusform>
            <numerusform>passage &quot;%1&quot; has %n links, a page holds at most %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>パッセージと、リンク先にあってファイルにないパッセージを合わせると %n ページになります。1 つのストーリーに入るのは %1 ページまでです</source>
        <translation>
            <numerusform>its passages and the passages its links name but it lacks would take %n page, a story holds at most %1</numerusform>
            <numerusform>its passages and the passages its links name but it lacks would take %n pages, a story holds at most %1</numerusform>
        </translation>
    </message>
    <message>
        <source>パッセージ「%1」のリンク先「%2」がありません。空の %3 ページにつなぎました</source>
        <translation>passage &quot;%1&quot; links to &quot;%2&quot;, which is not there: it leads to empty page %3</translation>
    </message>
    <message>
        <source>%1に Shift_JIS の文字でないバイトがあります。Twee には最も近い Unicode の文字を書きました</source>
        <translation>%1 holds bytes that are not Shift_JIS text; Twee gets their nearest Unicode reading</translation>
    </message>
    <message>
        <source>%1 行目: 属性が %2 個より多い要素があります</source>
        <translation>line %1: an element with more than %2 attributes</translation>
    </message>
    <message>
        <source>%1 MiB あり、Twine 2 の HTML ファイルとして読める上限の %2 MiB を超えています</source>
        <translation>%1 MiB, larger than the %2 MiB a Twine 2 HTML file may have</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>パッセージ「%1」に %2 があります。従来のページでは動き、1 ファイルのゲームでは止められます</source>
        <translation>passage &quot;%1&quot; holds %2: it runs in the classic pages; the one-file game blocks it</translation>
    </message>
</context>
</TS>
