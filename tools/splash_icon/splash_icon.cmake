# The splash icon is drawn as SVG in assets/images and rasterised here to the
# PNG the splash screen shows (108 logical pixels, rendered for 3x screens).

add_executable(render_svg_icon ${CMAKE_SOURCE_DIR}/tools/splash_icon/render_svg_icon.cpp)
target_link_libraries(render_svg_icon PRIVATE Qt6::Gui Qt6::Svg)

set(SPLASH_ICON_SVG ${CMAKE_SOURCE_DIR}/assets/images/splash_app_icon.svg)
set(SPLASH_ICON_PNG ${SABELUNE_DATA_DIR}/assets/images/splash_app_icon.png)

add_custom_command(
  OUTPUT ${SPLASH_ICON_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SABELUNE_DATA_DIR}/assets/images
  COMMAND render_svg_icon ${SPLASH_ICON_SVG} ${SPLASH_ICON_PNG} 324
  DEPENDS render_svg_icon ${SPLASH_ICON_SVG}
  COMMENT "Drawing the splash icon"
  VERBATIM)
add_custom_target(splash_icon ALL DEPENDS ${SPLASH_ICON_PNG})
add_dependencies(splash_icon assets)
add_dependencies(Sabelune splash_icon)
