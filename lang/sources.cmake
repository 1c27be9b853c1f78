# Language files: the menu, applying a file, switching.
set(LANG_SOURCES lang/language.cpp lang/change_lang.cpp)
