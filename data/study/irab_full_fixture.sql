-- A small classical i'rab database with made-up texts (Hafs numbering):
-- mushaf 2:1 covers Hafs 2:1 and 2:2; mushaf 2:n is Hafs 2:n+1 further on.
CREATE TABLE irab (surah INTEGER, ayah INTEGER, text TEXT);
INSERT INTO irab VALUES (2, 1, 'نص واحد'), (2, 2, 'نص واحد'), (2, 3, 'نص الثالثة'),
                        (2, 12, 'إعراب الثانية عشرة'), (2, 14, 'انظر إعراب الآية «١٢»'),
                        (2, 15, 'ينظر الآية 15 نفسها'), (2, 16, 'راجع الآية 99'), (2, 17, NULL),
                        (2, 18, 'يراجع إعراب آية 14');
