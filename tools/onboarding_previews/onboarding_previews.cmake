# The first-run flow's preview pictures are drawn at build time from the
# program's real screens, over the prayer database built above.

add_executable(render_onboarding_previews ${CMAKE_SOURCE_DIR}/tools/onboarding_previews/render_previews.cpp)
target_link_libraries(render_onboarding_previews PRIVATE sabelune_app)
target_precompile_headers(render_onboarding_previews REUSE_FROM sabelune_pch)

set(ONBOARDING_PREVIEWS_DIR ${SABELUNE_DATA_DIR}/assets/images/onboarding/plain)
set(ONBOARDING_PREVIEWS ${ONBOARDING_PREVIEWS_DIR}/onboarding_00_home.png
                        ${ONBOARDING_PREVIEWS_DIR}/onboarding_02_quran_tray.png
                        ${ONBOARDING_PREVIEWS_DIR}/onboarding_03_adhkar.png
                        ${ONBOARDING_PREVIEWS_DIR}/onboarding_06_location.png
                        ${ONBOARDING_PREVIEWS_DIR}/onboarding_07_notifications.png)

add_custom_command(
  OUTPUT ${ONBOARDING_PREVIEWS}
  COMMAND render_onboarding_previews ${SABELUNE_DATA_DIR} ${ONBOARDING_PREVIEWS_DIR}
  DEPENDS render_onboarding_previews ${PRAYER_DB_OUT}
  COMMENT "Drawing the onboarding previews"
  VERBATIM)
add_custom_target(onboarding_previews ALL DEPENDS ${ONBOARDING_PREVIEWS})
add_dependencies(onboarding_previews prayer_db assets fonts quran_db mushaf_pages mushaf_frame)
add_dependencies(Sabelune onboarding_previews)
