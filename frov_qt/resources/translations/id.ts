<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>ColorParameter</name>
    <message>
        <source>Select color</source>
        <translation>Pilih warna</translation>
    </message>
</context>
<context>
    <name>FileParameter</name>
    <message>
        <source>Select a file</source>
        <translation>Pilih berkas</translation>
    </message>
</context>
<context>
    <name>FilterParametersWidget</name>
    <message>
        <source>&lt;i&gt;Select a filter&lt;/i&gt;</source>
        <translation>&lt;i&gt;Pilih filter&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Error parsing filter parameters

</source>
        <translation>Galat membaca parameter filter

</translation>
    </message>
    <message>
        <source>&lt;i&gt;No parameters&lt;/i&gt;</source>
        <translation>&lt;i&gt;Tanpa parameter&lt;/i&gt;</translation>
    </message>
</context>
<context>
    <name>FiltersPresenter</name>
    <message>
        <source>Available filters (%1)</source>
        <translation>Filter yang tersedia (%1)</translation>
    </message>
</context>
<context>
    <name>FiltersView</name>
    <message>
        <source>Rename fave</source>
        <translation>Ganti nama favorit</translation>
    </message>
    <message>
        <source>Remove fave</source>
        <translation>Hapus favorit</translation>
    </message>
    <message>
        <source>Clone fave</source>
        <translation>Gandakan favorit</translation>
    </message>
    <message>
        <source>Add fave</source>
        <translation>Tambah favorit</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Terlihat</translation>
    </message>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favorit&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Do you really want to remove the following fave?

%1
</source>
        <translation>Yakin ingin menghapus favorit berikut?

%1
</translation>
    </message>
</context>
<context>
    <name>FolderParameter</name>
    <message>
        <source>Select a folder</source>
        <translation>Pilih folder</translation>
    </message>
</context>
<context>
    <name>InOutPanel</name>
    <message>
        <source>Input / Output</source>
        <translation>Masukan / Keluaran</translation>
    </message>
    <message>
        <source>Input layers</source>
        <translation>Lapisan masukan</translation>
    </message>
    <message>
        <source>Output mode</source>
        <translation>Mode keluaran</translation>
    </message>
    <message>
        <source>Preview mode</source>
        <translation>Mode pratinjau</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Tidak ada</translation>
    </message>
    <message>
        <source>Active (default)</source>
        <translation>Aktif (bawaan)</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Semua</translation>
    </message>
    <message>
        <source>Active and below</source>
        <translation>Aktif dan di bawahnya</translation>
    </message>
    <message>
        <source>Active and above</source>
        <translation>Aktif dan di atasnya</translation>
    </message>
    <message>
        <source>All visible</source>
        <translation>Semua yang terlihat</translation>
    </message>
    <message>
        <source>All invisible</source>
        <translation>Semua yang tak terlihat</translation>
    </message>
    <message>
        <source>All visible (decr.)</source>
        <translation>Semua yang terlihat (menurun)</translation>
    </message>
    <message>
        <source>All invisible (decr.)</source>
        <translation>Semua yang tak terlihat (menurun)</translation>
    </message>
    <message>
        <source>All (decr.)</source>
        <translation>Semua (menurun)</translation>
    </message>
    <message>
        <source>In place (default)</source>
        <translation>Di tempat (bawaan)</translation>
    </message>
    <message>
        <source>New layer(s)</source>
        <translation>Lapisan baru</translation>
    </message>
    <message>
        <source>New active layer(s)</source>
        <translation>Lapisan aktif baru</translation>
    </message>
    <message>
        <source>New image</source>
        <translation>Gambar baru</translation>
    </message>
    <message>
        <source>1st output (default)</source>
        <translation>Keluaran ke-1 (bawaan)</translation>
    </message>
    <message>
        <source>2nd output</source>
        <translation>Keluaran ke-2</translation>
    </message>
    <message>
        <source>3rd output</source>
        <translation>Keluaran ke-3</translation>
    </message>
    <message>
        <source>4th output</source>
        <translation>Keluaran ke-4</translation>
    </message>
    <message>
        <source>1st -&gt; 2nd output</source>
        <translation>Keluaran ke-1 -&gt; ke-2</translation>
    </message>
    <message>
        <source>1st -&gt; 3rd output</source>
        <translation>Keluaran ke-1 -&gt; ke-3</translation>
    </message>
    <message>
        <source>1st -&gt; 4th output</source>
        <translation>Keluaran ke-1 -&gt; ke-4</translation>
    </message>
    <message>
        <source>All outputs</source>
        <translation>Semua keluaran</translation>
    </message>
</context>
<context>
    <name>LanguageSelectionWidget</name>
    <message>
        <source>&lt;i&gt;(Restart needed)&lt;/i&gt;</source>
        <translation>&lt;i&gt;(Perlu dimulai ulang)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>System default (%1)</source>
        <translation>Bawaan sistem (%1)</translation>
    </message>
</context>
<context>
    <name>MultilineTextParameterWidget</name>
    <message>
        <source>Update</source>
        <translation>Perbarui</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWidget</name>
    <message>
        <source>Abort</source>
        <translation>Hentikan</translation>
    </message>
    <message>
        <source>FROV-Qt Plug-in progression</source>
        <translation>Kemajuan plug-in FROV-Qt</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Memproses %1 | %2]</translation>
    </message>
    <message>
        <source>Updating filters...</source>
        <translation>Memperbarui filter...</translation>
    </message>
</context>
<context>
    <name>ProgressInfoWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 detik</translation>
    </message>
    <message>
        <source>[Processing %1 | %2]</source>
        <translation>[Memproses %1 | %2]</translation>
    </message>
    <message>
        <source>[Processing %1]</source>
        <translation>[Memproses %1]</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;b&gt;Faves&lt;/b&gt;</source>
        <translation>&lt;b&gt;Favorit&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>SearchFieldWidget</name>
    <message>
        <source>Search</source>
        <translation>Cari</translation>
    </message>
    <message>
        <source>Search in filters list (%1)</source>
        <translation>Cari di daftar filter (%1)</translation>
    </message>
</context>
<context>
    <name>ZoomLevelSelector</name>
    <message>
        <source>Zoom out</source>
        <translation>Perkecil</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Perbesar</translation>
    </message>
    <message>
        <source>Reset zoom</source>
        <translation>Atur ulang zoom</translation>
    </message>
    <message>
        <source>Warning: Preview may be inaccurate (zoom factor has been modified)</source>
        <translation>Peringatan: Pratinjau mungkin tidak akurat (faktor zoom telah diubah)</translation>
    </message>
</context>
</TS>
