# Fonts of the program, put into the assets at build time. Font binaries are
# not kept in the tree, with one exception: the face of the shipped Quran text.
#
# - The icon font: the free solid, regular and brands faces of Font Awesome 6
#   (SIL Open Font License 1.1), taken from the package registry's
#   @fortawesome/fontawesome-free package with npm. The package is kept under
#   the build folder, so later builds (also offline) reuse it.
# - Interface, book and hadith text: copied from the system's font packages
#   when they are installed (Noto Sans, Noto Sans Arabic, Noto Naskh Arabic,
#   and Amiri Quran from fonts-hosny-amiri). A face that is missing is simply
#   not shipped; the program then falls back to the system's fonts.
# - The Qalun Quran text's face, kept unmodified with its terms beside the
#   text's sources in tools/quran_db/source: the text uses the face's own
#   marks and draws correctly with nothing else. Its terms travel with it.

set(SABELUNE_ICON_FONT_VERSION 6.7.2)

find_program(SABELUNE_NPM npm)
set(SABELUNE_FONTS_OUT ${SABELUNE_DATA_DIR}/assets/fonts)
set(SABELUNE_FONTS_CACHE ${CMAKE_BINARY_DIR}/_font_cache)
set(SABELUNE_ICON_FONTS ${SABELUNE_FONTS_OUT}/fa-solid-900.ttf ${SABELUNE_FONTS_OUT}/fa-regular-400.ttf
                        ${SABELUNE_FONTS_OUT}/fa-brands-400.ttf)

add_custom_command(
  OUTPUT ${SABELUNE_ICON_FONTS}
  COMMAND ${CMAKE_COMMAND} -DNPM=${SABELUNE_NPM} -DSPEC=@fortawesome/fontawesome-free@${SABELUNE_ICON_FONT_VERSION}
          -DTARBALL=fortawesome-fontawesome-free-${SABELUNE_ICON_FONT_VERSION}.tgz "-DWHAT=The icon font"
          -DCACHE_DIR=${SABELUNE_FONTS_CACHE} -DOUT_DIR=${SABELUNE_FONTS_OUT}
          -DFILES=webfonts/fa-solid-900.ttf=fa-solid-900.ttf,webfonts/fa-regular-400.ttf=fa-regular-400.ttf,webfonts/fa-brands-400.ttf=fa-brands-400.ttf,LICENSE.txt=fa-LICENSE.txt
          -P ${CMAKE_SOURCE_DIR}/cmake/npm_fetch.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_SOURCE_DIR}/cmake/npm_fetch.cmake
  COMMENT "Bringing in the icon font"
  VERBATIM)

# System text fonts: the first existing path of each is copied.
set(sabelune_system_fonts)
set(sabelune_font_candidates
  "NotoSans-Regular.ttf|/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
  "NotoSans-Bold.ttf|/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"
  "NotoSansArabic-Regular.ttf|/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"
  "NotoSansArabic-Bold.ttf|/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"
  "NotoNaskhArabic-Regular.ttf|/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"
  "NotoNaskhArabic-Bold.ttf|/usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf"
  "AmiriQuran.ttf|/usr/share/fonts/truetype/fonts-hosny-amiri/AmiriQuran.ttf"
  "AmiriQuran.ttf|/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuran.ttf")
set(sabelune_font_seen)
foreach(entry ${sabelune_font_candidates})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 src)
  if(EXISTS "${src}" AND NOT name IN_LIST sabelune_font_seen)
    list(APPEND sabelune_font_seen ${name})
    add_custom_command(
      OUTPUT ${SABELUNE_FONTS_OUT}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_FONTS_OUT}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${SABELUNE_FONTS_OUT}/${name}
      DEPENDS ${src}
      VERBATIM)
    list(APPEND sabelune_system_fonts ${SABELUNE_FONTS_OUT}/${name})
  endif()
endforeach()

set(SABELUNE_QALUN_FONT_SOURCE ${CMAKE_SOURCE_DIR}/tools/quran_db/source)
set(SABELUNE_QALUN_FONT ${SABELUNE_FONTS_OUT}/qaloon.10.ttf ${SABELUNE_FONTS_OUT}/KFGQPC_TERMS.txt)
add_custom_command(
  OUTPUT ${SABELUNE_QALUN_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_FONTS_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SABELUNE_QALUN_FONT_SOURCE}/qaloon.10.ttf
          ${SABELUNE_QALUN_FONT_SOURCE}/KFGQPC_TERMS.txt ${SABELUNE_FONTS_OUT}
  DEPENDS ${SABELUNE_QALUN_FONT_SOURCE}/qaloon.10.ttf ${SABELUNE_QALUN_FONT_SOURCE}/KFGQPC_TERMS.txt
  VERBATIM)

add_custom_target(fonts ALL DEPENDS ${SABELUNE_ICON_FONTS} ${sabelune_system_fonts} ${SABELUNE_QALUN_FONT})
add_dependencies(fonts assets)
add_dependencies(Sabelune fonts)
foreach(t core_tests data_tests features_tests packages_tests app_tests)
  if(TARGET ${t})
    add_dependencies(${t} fonts)
  endif()
endforeach()
