# Sources compiled on their own rather than in their folder's unity batch:
# each defines a file-private name (a helper, a constant) that another file
# of its batch defines too. Giving the shared helper one home in a header
# takes a file off this list.
set(SABELUNE_UNITY_APART
  app/adhkar_deck_reader_app_test.cpp
  app/adhkar_pdf_export_app_test.cpp
  app/adhkar_reader_app_test.cpp
  app/adhkar_tab_app_test.cpp
  app/adhkar_tasbih_app_test.cpp
  app/assembled_app_test.cpp
  app/ayah_tray_study_app_test.cpp
  bench/quran_search_bench.cpp
  app/home_renders_app_test.cpp
  app/khatma_screens_app_test.cpp
  app/library_home_app_test.cpp
  app/library_packs_app_test.cpp
  app/mushaf_frame_app_test.cpp
  app/mushaf_page_selection_app_test.cpp
  app/mushaf_print_app_test.cpp
  app/quran_hub_app_test.cpp
  app/quran_index_app_test.cpp
  app/quran_reader_app_test.cpp
  app/quran_reader_bookmarks_app_test.cpp
  app/quran_reader_chrome_app_test.cpp
  app/quran_reader_room_app_test.cpp
  app/quran_reader_study_size_app_test.cpp
  app/quran_reader_tools_app_test.cpp
  app/quran_reader_views_app_test.cpp
  app/reader_recitation_app_test.cpp
  app/reader_side_app_test.cpp
  app/reader_trays_app_test.cpp
  app/recitation_library_app_test.cpp
  app/reciter_detail_app_test.cpp
  app/reciters_screen_app_test.cpp
  app/settings_about_help_app_test.cpp
  app/settings_screens_app_test.cpp
  app/share_studio_app_test.cpp
  app/study_corpus_app_test.cpp
  app/study_tools_app_test.cpp
  app/support_app_test.cpp
  app/support_chat_app_test.cpp
  app/tafsir_books_app_test.cpp
  app/tafsir_readers_app_test.cpp
  app/whats_new_app_test.cpp
  bench/content_bench.cpp
  bench/library_bench.cpp
  bench/quran_bench.cpp
  bench/study_json_bench.cpp
  core/notifications/notification_service_test.cpp
  core/prayer/night_times_test.cpp
  data/quran/search/quran_query_test.cpp
  data/quran/search/quran_search_text_test.cpp
  data/quran/search/quran_verse_search_test.cpp
  features/adhkar/adhkar_reader_shell_test.cpp
  features/adhkar_export/adhkar_reader_pdf_export_test.cpp
  features/adhkar_export/adhkar_reader_pdf_service_test.cpp
  features/hadith/hadith_screens_test.cpp
  features/home/daily_content/daily_content_update_test.cpp
  features/quran/tray/ayah_tray_study_cards_test.cpp
  features/quran/tray/tray_card_texts_test.cpp
  features/quran_audio/quran_audio_catalog_test.cpp
  features/quran_audio/quran_audio_metadata_repository_test.cpp
  features/quran_audio/quran_audio_now_playing_test.cpp
  features/quran_base/reflow/reflow_paint_test.cpp
  features/quran_base/view/geometry/print_full_page_geometry_test.cpp
  features/quran_base/view/geometry/print_mat3_test.cpp
  features/shell/rtl_text_arrow_keys_test.cpp
  features/study_tools/word_quiz_test.cpp
  features/support/support_screen_test.cpp
  features/tafsir/tafsir_books_test.cpp
  features/tafsir/tafsir_reader_logic_test.cpp
  features/tasbih_voice/tasmee_recogniser_test.cpp
  host/host_window_test.cpp
  host/view_controller_test.cpp
)
# Sources that must stay objects of their own in their archive: the
# build-time tools compile these few platform sources themselves, and the
# test entry point must not be pulled into programs with a main of their
# own (the benchmarks).
list(APPEND SABELUNE_UNITY_APART
  platform/base/atomic_file.cpp
  platform/compress/compression.cpp
  platform/compress/stream_codec.cpp
  testing/test_main.cpp
)
foreach(src IN LISTS SABELUNE_UNITY_APART)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/${src} PROPERTIES SABELUNE_UNITY_APART ON)
endforeach()
