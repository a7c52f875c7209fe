# The classic skin readers' fuzz targets: the whole skin file, one sheet, and the text files.
tolvex_fuzz_target(skin_archive DEPS skins_wsz)
tolvex_fuzz_target(skin_bitmap DEPS skins_wsz)
tolvex_fuzz_target(skin_text DEPS skins_wsz)
