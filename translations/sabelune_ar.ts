<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="ar">
<context>
    <name>AdhkarFavoritesScreen</name>
    <message numerus="yes">
        <source>%n مرة</source>
        <translation>
            <numerusform>لا مرات</numerusform>
            <numerusform>مرة واحدة</numerusform>
            <numerusform>مرتان</numerusform>
            <numerusform>%n مرات</numerusform>
            <numerusform>%n مرةً</numerusform>
            <numerusform>%n مرة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarHomeRules</name>
    <message numerus="yes">
        <source>%1 من %n أوراد مكتملة</source>
        <translation>
            <numerusform>%1 مكتملة</numerusform>
            <numerusform>%1 من ورد واحد مكتمل</numerusform>
            <numerusform>%1 من وردين مكتملة</numerusform>
            <numerusform>%1 من %n أوراد مكتملة</numerusform>
            <numerusform>%1 من %n وردًا مكتملة</numerusform>
            <numerusform>%1 من %n ورد مكتملة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ابدأ أول ورد من %n أوراد</source>
        <translation>
            <numerusform>ابدأ أول ورد</numerusform>
            <numerusform>ابدأ الورد</numerusform>
            <numerusform>ابدأ أول ورد من وردين</numerusform>
            <numerusform>ابدأ أول ورد من %n أوراد</numerusform>
            <numerusform>ابدأ أول ورد من %n وردًا</numerusform>
            <numerusform>ابدأ أول ورد من %n ورد</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarHomeWidgets</name>
    <message numerus="yes">
        <source>%n فئة إضافية</source>
        <translation>
            <numerusform>لا فئات إضافية</numerusform>
            <numerusform>فئة إضافية واحدة</numerusform>
            <numerusform>فئتان إضافيتان</numerusform>
            <numerusform>%n فئات إضافية</numerusform>
            <numerusform>%n فئةً إضافيةً</numerusform>
            <numerusform>%n فئة إضافية</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarNouns</name>
    <message numerus="yes">
        <source>%n ذكر</source>
        <translation>
            <numerusform>لا أذكار</numerusform>
            <numerusform>ذكر واحد</numerusform>
            <numerusform>ذكران</numerusform>
            <numerusform>%n أذكار</numerusform>
            <numerusform>%n ذكرًا</numerusform>
            <numerusform>%n ذكر</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n دعاء</source>
        <translation>
            <numerusform>لا أدعية</numerusform>
            <numerusform>دعاء واحد</numerusform>
            <numerusform>دعاءان</numerusform>
            <numerusform>%n أدعية</numerusform>
            <numerusform>%n دعاءً</numerusform>
            <numerusform>%n دعاء</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n نص</source>
        <translation>
            <numerusform>لا نصوص</numerusform>
            <numerusform>نص واحد</numerusform>
            <numerusform>نصان</numerusform>
            <numerusform>%n نصوص</numerusform>
            <numerusform>%n نصًا</numerusform>
            <numerusform>%n نص</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarReaderShell</name>
    <message numerus="yes">
        <source>%n مرة</source>
        <translation>
            <numerusform>لا مرات</numerusform>
            <numerusform>مرة واحدة</numerusform>
            <numerusform>مرتان</numerusform>
            <numerusform>%n مرات</numerusform>
            <numerusform>%n مرةً</numerusform>
            <numerusform>%n مرة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AyahContentCard</name>
    <message numerus="yes">
        <source>%n كلمة</source>
        <translation>
            <numerusform>لا كلمات</numerusform>
            <numerusform>كلمة واحدة</numerusform>
            <numerusform>كلمتان</numerusform>
            <numerusform>%n كلمات</numerusform>
            <numerusform>%n كلمةً</numerusform>
            <numerusform>%n كلمة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CalendarScreen</name>
    <message numerus="yes">
        <source>مضى %n شهر</source>
        <translation>
            <numerusform>مضى %n شهر</numerusform>
            <numerusform>مضى شهر واحد</numerusform>
            <numerusform>مضى شهران</numerusform>
            <numerusform>مضى %n أشهر</numerusform>
            <numerusform>مضى %n شهرًا</numerusform>
            <numerusform>مضى %n شهر</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>مضى %n يوم</source>
        <translation>
            <numerusform>مضى %n يوم</numerusform>
            <numerusform>مضى يوم واحد</numerusform>
            <numerusform>مضى يومان</numerusform>
            <numerusform>مضى %n أيام</numerusform>
            <numerusform>مضى %n يومًا</numerusform>
            <numerusform>مضى %n يوم</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>متبقي %n يوم</source>
        <translation>
            <numerusform>متبقي %n يوم</numerusform>
            <numerusform>متبقي يوم واحد</numerusform>
            <numerusform>متبقي يومان</numerusform>
            <numerusform>متبقي %n أيام</numerusform>
            <numerusform>متبقي %n يومًا</numerusform>
            <numerusform>متبقي %n يوم</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CardSheets</name>
    <message numerus="yes">
        <source>%n آية</source>
        <translation>
            <numerusform>لا آيات</numerusform>
            <numerusform>آية واحدة</numerusform>
            <numerusform>آيتان</numerusform>
            <numerusform>%n آيات</numerusform>
            <numerusform>%n آيةً</numerusform>
            <numerusform>%n آية</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FeatureBrowseScreen</name>
    <message numerus="yes">
        <source>%n نتيجة</source>
        <translation>
            <numerusform>لا نتائج</numerusform>
            <numerusform>نتيجة واحدة</numerusform>
            <numerusform>نتيجتان</numerusform>
            <numerusform>%n نتائج</numerusform>
            <numerusform>%n نتيجةً</numerusform>
            <numerusform>%n نتيجة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HomeText</name>
    <message numerus="yes">
        <source>%n يوم</source>
        <translation>
            <numerusform>لا أيام</numerusform>
            <numerusform>يوم واحد</numerusform>
            <numerusform>يومان</numerusform>
            <numerusform>%n أيام</numerusform>
            <numerusform>%n يومًا</numerusform>
            <numerusform>%n يوم</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MoonDetail</name>
    <message numerus="yes">
        <source>بعد %n يوم</source>
        <translation>
            <numerusform>اليوم</numerusform>
            <numerusform>بعد يوم واحد</numerusform>
            <numerusform>بعد يومين</numerusform>
            <numerusform>بعد %n أيام</numerusform>
            <numerusform>بعد %n يومًا</numerusform>
            <numerusform>بعد %n يوم</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n يوم</source>
        <translation>
            <numerusform>%n يوم</numerusform>
            <numerusform>يوم واحد</numerusform>
            <numerusform>يومان</numerusform>
            <numerusform>%n أيام</numerusform>
            <numerusform>%n يومًا</numerusform>
            <numerusform>%n يوم</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PageBookmarksSheet</name>
    <message numerus="yes">
        <source>%n صفحة</source>
        <translation>
            <numerusform>لا صفحات</numerusform>
            <numerusform>صفحة واحدة</numerusform>
            <numerusform>صفحتان</numerusform>
            <numerusform>%n صفحات</numerusform>
            <numerusform>%n صفحةً</numerusform>
            <numerusform>%n صفحة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ReaderShare</name>
    <message numerus="yes">
        <source>%n صفحة</source>
        <translation>
            <numerusform>لا صفحات</numerusform>
            <numerusform>صفحة واحدة</numerusform>
            <numerusform>صفحتان</numerusform>
            <numerusform>%n صفحات</numerusform>
            <numerusform>%n صفحة</numerusform>
            <numerusform>%n صفحة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SavedContentScreens</name>
    <message numerus="yes">
        <source>%n صفحة محفوظة</source>
        <translation>
            <numerusform>لا صفحات محفوظة</numerusform>
            <numerusform>صفحة محفوظة واحدة</numerusform>
            <numerusform>صفحتان محفوظتان</numerusform>
            <numerusform>%n صفحات محفوظة</numerusform>
            <numerusform>%n صفحةً محفوظة</numerusform>
            <numerusform>%n صفحة محفوظة</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ملاحظة</source>
        <translation>
            <numerusform>لا ملاحظات</numerusform>
            <numerusform>ملاحظة واحدة</numerusform>
            <numerusform>ملاحظتان</numerusform>
            <numerusform>%n ملاحظات</numerusform>
            <numerusform>%n ملاحظةً</numerusform>
            <numerusform>%n ملاحظة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>UserNoticeToasts</name>
    <message numerus="yes">
        <source>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n ملاحظة.</source>
        <translation>
            <numerusform>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n ملاحظة.</numerusform>
            <numerusform>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه ملاحظة واحدة.</numerusform>
            <numerusform>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه ملاحظتان.</numerusform>
            <numerusform>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n ملاحظات.</numerusform>
            <numerusform>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n ملاحظة.</numerusform>
            <numerusform>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n ملاحظة.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ %n يوم من القراءة.</source>
        <translation>
            <numerusform>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ %n يوم من القراءة.</numerusform>
            <numerusform>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ يوم واحد من القراءة.</numerusform>
            <numerusform>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ يومين من القراءة.</numerusform>
            <numerusform>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ %n أيام من القراءة.</numerusform>
            <numerusform>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ %n يومًا من القراءة.</numerusform>
            <numerusform>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ %n يوم من القراءة.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n خطة بأيام قراءتها.</source>
        <translation>
            <numerusform>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n خطة بأيام قراءتها.</numerusform>
            <numerusform>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه خطة واحدة بأيام قراءتها.</numerusform>
            <numerusform>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه خطتان بأيام قراءتها.</numerusform>
            <numerusform>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n خطط بأيام قراءتها.</numerusform>
            <numerusform>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n خطة بأيام قراءتها.</numerusform>
            <numerusform>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n خطة بأيام قراءتها.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من عدّ التسبيح وعدّاتك ومفضّلاتك.</source>
        <translation>
            <numerusform>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من عدّ التسبيح وعدّاتك ومفضّلاتك.</numerusform>
            <numerusform>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ واحد من عدّ التسبيح وعدّاتك ومفضّلاتك.</numerusform>
            <numerusform>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّان من عدّ التسبيح وعدّاتك ومفضّلاتك.</numerusform>
            <numerusform>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّات من عدّ التسبيح وعدّاتك ومفضّلاتك.</numerusform>
            <numerusform>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلًّا من عدّ التسبيح وعدّاتك ومفضّلاتك.</numerusform>
            <numerusform>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من عدّ التسبيح وعدّاتك ومفضّلاتك.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من تقدّمك ومجموعاتك.</source>
        <translation>
            <numerusform>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من تقدّمك ومجموعاتك.</numerusform>
            <numerusform>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ واحد من تقدّمك ومجموعاتك.</numerusform>
            <numerusform>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّان من تقدّمك ومجموعاتك.</numerusform>
            <numerusform>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّات من تقدّمك ومجموعاتك.</numerusform>
            <numerusform>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلًّا من تقدّمك ومجموعاتك.</numerusform>
            <numerusform>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من تقدّمك ومجموعاتك.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ.</source>
        <translation>
            <numerusform>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ.</numerusform>
            <numerusform>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ واحد.</numerusform>
            <numerusform>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّان.</numerusform>
            <numerusform>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّات.</numerusform>
            <numerusform>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلًّا.</numerusform>
            <numerusform>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ.</numerusform>
        </translation>
    </message>
</context>
</TS>
