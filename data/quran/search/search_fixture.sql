-- Real ayahs of the shipped Qalun text, copied exactly: al-Fatiha, the
-- opening of al-Baqara, 7:34 and al-Fil; and for the teh marbuta, mercy
-- written with the open teh (2:216, 7:55) and the closed one (31:2), beside
-- the verb "to have mercy" (6:17, 9:72).
CREATE TABLE surahs (num INTEGER PRIMARY KEY, name_ar TEXT NOT NULL, name_en TEXT NOT NULL,
                     ayah_count INTEGER NOT NULL, revelation_type TEXT);
CREATE TABLE verses (surah_num INTEGER NOT NULL, ayah_num INTEGER NOT NULL, text_ar TEXT NOT NULL,
                     kfgqpc_page INTEGER, line_start INTEGER, line_end INTEGER);
CREATE TABLE juzs (num INTEGER PRIMARY KEY, surah_num INTEGER NOT NULL, ayah_num INTEGER NOT NULL);
INSERT INTO surahs VALUES (1, 'الفَاتِحة', 'Al-Fātiḥah', 7, 'M');
INSERT INTO surahs VALUES (2, 'البَقَرَة', 'Al-Baqarah', 285, 'D');
INSERT INTO surahs VALUES (6, 'الأنعَام', 'Al-An‘ām', 167, 'M');
INSERT INTO surahs VALUES (7, 'الأعرَاف', 'Al-A‘rāf', 206, 'M');
INSERT INTO surahs VALUES (9, 'التوبَة', 'At-Taubah', 130, 'D');
INSERT INTO surahs VALUES (31, 'لُقمَان', 'Luqmān', 33, 'M');
INSERT INTO surahs VALUES (105, 'الفِيل', 'Al-Fīl', 5, 'M');
INSERT INTO verses VALUES (1, 1, 'اِ۬لْحَمْدُ لِلهِ رَبِّ اِ۬لْعَٰلَمِينَ ١', 1, 3, 3);
INSERT INTO verses VALUES (1, 2, 'اَ۬لرَّحْمَٰنِ اِ۬لرَّحِيمِ ٢', 1, 3, 4);
INSERT INTO verses VALUES (1, 3, 'مَلِكِ يَوْمِ اِ۬لدِّينِۖ ٣', 1, 4, 4);
INSERT INTO verses VALUES (1, 4, 'إِيَّاكَ نَعْبُدُ وَإِيَّاكَ نَسْتَعِينُۖ ٤', 1, 4, 5);
INSERT INTO verses VALUES (1, 5, 'اُ۪هْدِنَا اَ۬لصِّرَٰطَ اَ۬لْمُسْتَقِيمَ ٥', 1, 5, 6);
INSERT INTO verses VALUES (1, 6, 'صِرَٰطَ اَ۬لذِينَ أَنْعَمْتَ عَلَيْهِمْ ٦', 1, 6, 7);
INSERT INTO verses VALUES (1, 7, 'غَيْرِ اِ۬لْمَغْضُوبِ عَلَيْهِمْ وَلَا اَ۬لضَّآلِّينَۖ ٧', 1, 7, 8);
INSERT INTO verses VALUES (2, 1, 'أَلَٓمِّٓۖ ذَٰلِكَ اَ۬لْكِتَٰبُ لَا رَيْبَۖ فِيهِ هُدىٗ لِّلْمُتَّقِينَ ١', 2, 3, 4);
INSERT INTO verses VALUES (2, 2, 'اَ۬لذِينَ يُؤْمِنُونَ بِالْغَيْبِ وَيُقِيمُونَ اَ۬لصَّلَوٰةَ وَمِمَّا رَزَقْنَٰهُمْ يُنفِقُونَۖ ٢', 2, 4, 5);
INSERT INTO verses VALUES (2, 3, 'وَالذِينَ يُؤْمِنُونَ بِمَا أُنزِلَ إِلَيْكَ وَمَا أُنزِلَ مِن قَبْلِكَ وَبِالْأٓخِرَةِ هُمْ يُوقِنُونَ ٣', 2, 5, 6);
INSERT INTO verses VALUES (2, 4, 'أُوْلَٰٓئِكَ عَلَىٰ هُدىٗ مِّن رَّبِّهِمْۖ وَأُوْلَٰٓئِكَ هُمُ اُ۬لْمُفْلِحُونَۖ ٤', 2, 7, 8);
INSERT INTO verses VALUES (2, 5, 'إِنَّ اَ۬لذِينَ كَفَرُواْ سَوَآءٌ عَلَيْهِمْ ءَٰا۬نذَرْتَهُمْ أَمْ لَمْ تُنذِرْهُمْ لَا يُؤْمِنُونَۖ ٥', 3, 1, 2);
INSERT INTO verses VALUES (2, 216, 'إِنَّ اَ۬لذِينَ ءَامَنُواْ وَالذِينَ هَاجَرُواْ وَجَٰهَدُواْ فِے سَبِيلِ اِ۬للَّهِ أُوْلَٰٓئِكَ يَرْجُونَ رَحْمَتَ اَ۬للَّهِۖ وَاللَّهُ غَفُورٞ رَّحِيمٞۖ ٢١٦', 34, 10, 12);
INSERT INTO verses VALUES (6, 17, 'مَّنْ يُّصْرَفْ عَنْهُ يَوْمَئِذٖ فَقَدْ رَحِمَهُۥۖ وَذَٰلِكَ اَ۬لْفَوْزُ اُ۬لْمُبِينُۖ ١٧', 129, 12, 13);
INSERT INTO verses VALUES (7, 34, 'وَالذِينَ كَذَّبُواْ بِـَٔايَٰتِنَا وَاسْتَكْبَرُواْ عَنْهَا أُوْلَٰٓئِكَ أَصْحَٰبُ اُ۬لنَّارِ هُمْ فِيهَا خَٰلِدُونَۖ ٣٤', 154, 10, 12);
INSERT INTO verses VALUES (7, 55, 'وَلَا تُفْسِدُواْ فِے اِ۬لْأَرْضِ بَعْدَ إِصْلَٰحِهَاۖ وَادْعُوهُ خَوْفاٗ وَطَمَعاًۖ إِنَّ رَحْمَتَ اَ۬للَّهِ قَرِيبٞ مِّنَ اَ۬لْمُحْسِنِينَۖ ٥٥', 157, 11, 12);
INSERT INTO verses VALUES (9, 72, 'وَالْمُؤْمِنُونَ وَالْمُؤْمِنَٰتُ بَعْضُهُمْ أَوْلِيَآءُ بَعْضٖۖ يَأْمُرُونَ بِالْمَعْرُوفِ وَيَنْهَوْنَ عَنِ اِ۬لْمُنكَرِ وَيُقِيمُونَ اَ۬لصَّلَوٰةَ وَيُؤْتُونَ اَ۬لزَّكَوٰةَ وَيُطِيعُونَ اَ۬للَّهَ وَرَسُولَهُۥۖ أُوْلَٰٓئِكَ سَيَرْحَمُهُمُ اُ۬للَّهُۖ إِنَّ اَ۬للَّهَ عَزِيزٌ حَكِيمٞۖ ٧٢', 198, 9, 12);
INSERT INTO verses VALUES (31, 2, 'هُدىٗ وَرَحْمَةٗ لِّلْمُحْسِنِينَ ٢', 411, 3, 4);
INSERT INTO verses VALUES (105, 1, 'أَلَمْ تَرَ كَيْفَ فَعَلَ رَبُّكَ بِأَصْحَٰبِ اِ۬لْفِيلِۖ ١', 601, 13, 13);
INSERT INTO verses VALUES (105, 2, 'أَلَمْ يَجْعَلْ كَيْدَهُمْ فِے تَضْلِيلٖ ٢', 601, 13, 14);
INSERT INTO verses VALUES (105, 3, 'وَأَرْسَلَ عَلَيْهِمْ طَيْراً أَبَابِيلَ ٣', 601, 14, 14);
INSERT INTO verses VALUES (105, 4, 'تَرْمِيهِم بِحِجَارَةٖ مِّن سِجِّيلٖ ٤', 601, 15, 15);
INSERT INTO verses VALUES (105, 5, 'فَجَعَلَهُمْ كَعَصْفٖ مَّأْكُولِۢۖ ٥', 601, 15, 15);
