# What each part of the tree may include. The build reads this list: it
# links each feature room with the rooms it stands on, and a source whose
# #include "<folder>/..." is not allowed here fails the build
# (cmake/check_includes.cmake). Tests (*_test.cpp and test_support/) may
# include testing/ as well.

# The top folders, lowest first, with the folders each may include besides
# itself. "features" stands for every room; a room itself reaches only the
# rooms of its DEPS below.
sabelune_reach(platform)
sabelune_reach(core platform)
sabelune_reach(data core platform)
sabelune_reach(ui core platform)
sabelune_reach(features ui data core platform)
sabelune_reach(app features ui data core platform)
sabelune_reach(host platform)

# The feature rooms, layer by layer. A room stands on (DEPS) rooms of
# earlier layers only, so no two rooms include each other; it may include
# those rooms and, through them, what they stand on. LIBS are outside
# libraries the room alone uses; TEST_DEPS rooms only its tests reach.
sabelune_room(1 quran_base)
sabelune_room(1 library_packs)
sabelune_room(1 prayer_times)
sabelune_room(1 whats_new)
# The zakat tests borrow the prayer-times fixture for its settings store.
sabelune_room(1 zakat TEST_DEPS prayer_times)

sabelune_room(2 adhan DEPS prayer_times)
sabelune_room(2 app_notices DEPS whats_new)
sabelune_room(2 khatma DEPS quran_base)
sabelune_room(2 onboarding DEPS prayer_times)
sabelune_room(2 qibla DEPS prayer_times)
sabelune_room(2 quran_audio DEPS prayer_times quran_base)
sabelune_room(2 share DEPS quran_base LIBS PkgConfig::TURBOJPEG)
sabelune_room(2 support DEPS prayer_times)
sabelune_room(2 tafsir DEPS library_packs quran_base)

sabelune_room(3 adhkar DEPS prayer_times share)
sabelune_room(3 crash_reporter DEPS support)
sabelune_room(3 home DEPS prayer_times qibla share)
sabelune_room(3 library DEPS tafsir)
sabelune_room(3 mosques DEPS prayer_times qibla)
sabelune_room(3 study_tools DEPS khatma quran_base)

sabelune_room(4 adhkar_export DEPS adhkar)
sabelune_room(4 asma_husna DEPS home study_tools)
sabelune_room(4 calendar DEPS home prayer_times)
sabelune_room(4 hadith DEPS library tafsir)
sabelune_room(4 settings DEPS adhan home prayer_times support)
sabelune_room(4 shell DEPS home prayer_times)
sabelune_room(4 study_browse DEPS quran_base study_tools)
sabelune_room(4 study_cards DEPS library quran_base study_tools)
sabelune_room(4 tasbih_voice DEPS home)

sabelune_room(5 quran DEPS home khatma library prayer_times quran_audio quran_base share shell study_browse study_cards
                           study_tools support tafsir)
sabelune_room(5 tasbih DEPS adhkar tasbih_voice)

sabelune_room(6 adhkar_collections DEPS adhkar adhkar_export shell tasbih)
sabelune_room(6 adhkar_home DEPS adhkar tasbih)
