# The maker shown by the splash and About windows and the addresses the Help menu and the About
# window open are settings of the build: a packager sets them on the cmake command line, e.g.
#   cmake -S . -B build -DSHV_MAKER_NAME="Example Books" -DSHV_MAKER_URL=https://books.example/
# The defaults are this project's own; the example.org addresses are reserved for examples and
# lead to nobody's product.
set(SHV_MAKER_NAME "Shelvarium Project" CACHE STRING
    "The maker's name shown by the splash and About windows and the Help menu")
set(SHV_MAKER_URL "https://www.example.org/" CACHE STRING
    "The maker's home page: the About window's link and the Help menu's maker item")
set(SHV_PRODUCT_URL "https://www.example.org/shelvarium/" CACHE STRING
    "The program's home page, opened by the Help menu")
set(SHV_MAKER_LOGO "" CACHE STRING
    "A picture file shown as the maker's logo in the About window; empty for the built-in logo")
set(SHV_COPYRIGHT_YEAR "2010" CACHE STRING "The year of the copyright lines")

# Only MakerSettings.cpp reads them, so changing one rebuilds one file.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/MakerSettings.cpp PROPERTIES
    COMPILE_DEFINITIONS
    "SHV_MAKER_NAME=\"${SHV_MAKER_NAME}\";SHV_MAKER_URL=\"${SHV_MAKER_URL}\";SHV_PRODUCT_URL=\"${SHV_PRODUCT_URL}\";SHV_MAKER_LOGO=\"${SHV_MAKER_LOGO}\";SHV_COPYRIGHT_YEAR=${SHV_COPYRIGHT_YEAR}")
