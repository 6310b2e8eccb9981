<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ar">
<context>
    <name>AccentColor</name>
    <message>
        <source>ذهبي</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>كهرماني</source>
        <translation>Amber</translation>
    </message>
    <message>
        <source>برتقالي</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>أحمر</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>وردي</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>بنفسجي</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>نيلي</source>
        <translation>Indigo</translation>
    </message>
    <message>
        <source>أزرق</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>فيروزي</source>
        <translation>Turquoise</translation>
    </message>
    <message>
        <source>أخضر</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>ليموني</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>رمادي</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>أبيض</source>
        <translation>White</translation>
    </message>
</context>
<context>
    <name>AccentColorPicker</name>
    <message>
        <source>مخصّص</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>لون مخصّص</source>
        <translation>Custom colour</translation>
    </message>
    <message>
        <source>استخدام هذا اللون</source>
        <translation>Use this colour</translation>
    </message>
</context>
<context>
    <name>AdaptiveDialogs</name>
    <message>
        <source>هل تريد حذف تنزيل «%1»؟ يمكنك تنزيلها مرة أخرى لاحقًا.</source>
        <translation>Delete the download of “%1”? You can download it again later.</translation>
    </message>
    <message>
        <source>تسجيلات قديمة للقارئ %1 تشغل %2 ميغابايت ولم تعد تظهر في القائمة. حذفها؟</source>
        <translation>Old recordings of reciter %1 take up %2 MB and no longer appear in the list. Delete them?</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>حذف التنزيل</source>
        <translation>Delete download</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>تسجيلات قديمة</source>
        <translation>Old recordings</translation>
    </message>
    <message>
        <source>إبقاء</source>
        <translation>Keep</translation>
    </message>
</context>
<context>
    <name>AdaptivePickers</name>
    <message>
        <source>اختر الوقت</source>
        <translation>Choose the time</translation>
    </message>
    <message>
        <source>الساعة</source>
        <translation>Hour</translation>
    </message>
    <message>
        <source>الدقيقة</source>
        <translation>Minute</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>تم</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>AddToPlaylistSheet</name>
    <message>
        <source>أضف إلى قائمة</source>
        <translation>Add to a playlist</translation>
    </message>
    <message>
        <source>قائمة جديدة</source>
        <translation>New playlist</translation>
    </message>
    <message>
        <source>لا قوائم بعد</source>
        <translation>No playlists yet</translation>
    </message>
    <message>
        <source>أُزيلت من %1</source>
        <translation>Removed from %1</translation>
    </message>
    <message>
        <source>أُضيفت إلى %1</source>
        <translation>Added to %1</translation>
    </message>
    <message>
        <source>أُضيفت إلى القائمة</source>
        <translation>Added to the playlist</translation>
    </message>
</context>
<context>
    <name>AdhanBanner</name>
    <message>
        <source>الأذان</source>
        <translation>Adhan</translation>
    </message>
    <message>
        <source>أذان %1</source>
        <translation>%1 adhan</translation>
    </message>
    <message>
        <source>إيقاف</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>AdhkarCardView</name>
    <message>
        <source>تسبيحة</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>تخصيص الأذكار في الورد</source>
        <translation>Customise the adhkar in this wird</translation>
    </message>
    <message>
        <source>%1 من %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 من %2 في الورد · تخصيص</source>
        <translation>%1 of %2 in the wird · Customise</translation>
    </message>
    <message>
        <source>الدرجة: %1</source>
        <translation>Grade: %1</translation>
    </message>
    <message>
        <source>الذكر السابق</source>
        <translation>Previous dhikr</translation>
    </message>
    <message>
        <source>لا يوجد ذكر سابق</source>
        <translation>No previous dhikr</translation>
    </message>
    <message>
        <source>الذكر التالي</source>
        <translation>Next dhikr</translation>
    </message>
    <message>
        <source>لا يوجد ذكر تالٍ</source>
        <translation>No next dhikr</translation>
    </message>
    <message>
        <source>إزالة من المحفوظات</source>
        <translation>Remove from saved</translation>
    </message>
    <message>
        <source>حفظ الذكر</source>
        <translation>Save the dhikr</translation>
    </message>
</context>
<context>
    <name>AdhkarCategoriesScreen</name>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>المحفوظات</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>المسبّحة</source>
        <translation>Tasbih</translation>
    </message>
    <message>
        <source>الأذكار والأدعية</source>
        <translation>Adhkar and duas</translation>
    </message>
    <message>
        <source>المزيد</source>
        <translation>More</translation>
    </message>
</context>
<context>
    <name>AdhkarCompletionScreen</name>
    <message>
        <source>%1 ذكراً في هذا الورد</source>
        <translation>%1 adhkar in this wird</translation>
    </message>
    <message>
        <source>أتممتَ الأذكار</source>
        <translation>You have finished the adhkar</translation>
    </message>
    <message>
        <source>تقبّل الله منك</source>
        <translation>May Allah accept it from you</translation>
    </message>
    <message>
        <source>إعادة الورد</source>
        <translation>Repeat the wird</translation>
    </message>
    <message>
        <source>العودة للأذكار</source>
        <translation>Back to the adhkar</translation>
    </message>
</context>
<context>
    <name>AdhkarController</name>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
</context>
<context>
    <name>AdhkarDeck</name>
    <message>
        <source>مرة واحدة</source>
        <translation>once</translation>
    </message>
    <message>
        <source>مرتين</source>
        <translation>twice</translation>
    </message>
    <message>
        <source>%1 مرات</source>
        <translation>%1 times</translation>
    </message>
    <message>
        <source>%1 مرة</source>
        <translation>%1 times</translation>
    </message>
    <message>
        <source>اكتمل</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>يُقال %1</source>
        <translation>Say %1</translation>
    </message>
    <message>
        <source>قيل %1 من %2</source>
        <translation>Said %1 of %2</translation>
    </message>
    <message>
        <source>الذكر %1 من %2</source>
        <translation>Dhikr %1 of %2</translation>
    </message>
    <message>
        <source>الذكر السابق</source>
        <translation>Previous dhikr</translation>
    </message>
    <message>
        <source>الذكر التالي</source>
        <translation>Next dhikr</translation>
    </message>
    <message>
        <source>عُدّ</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>المصدر</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>تراجع عن عدّة</source>
        <translation>Undo one count</translation>
    </message>
    <message>
        <source>احفظ في أذكاري</source>
        <translation>Save to my adhkar</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>اكتمل · %1</source>
        <translation>Done · %1</translation>
    </message>
    <message>
        <source>المرة %1 من %2</source>
        <translation>Time %1 of %2</translation>
    </message>
    <message>
        <source>في أذكاري</source>
        <translation>In my adhkar</translation>
    </message>
    <message>
        <source>مشاركة كصورة</source>
        <translation>Share as picture</translation>
    </message>
</context>
<context>
    <name>AdhkarDetailScreen</name>
    <message>
        <source>عرض الكل</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>طريقة القراءة</source>
        <translation>Reading style</translation>
    </message>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>كل الأذكار مستبعدة من هذا الورد</source>
        <translation>Every dhikr is left out of this wird</translation>
    </message>
    <message>
        <source>يمكنك استعادتها للمتابعة.</source>
        <translation>You can bring them back to continue.</translation>
    </message>
    <message>
        <source>استعادة كل الأذكار</source>
        <translation>Bring back all the adhkar</translation>
    </message>
    <message>
        <source>تعذّر تحميل الأذكار</source>
        <translation>The adhkar could not be loaded</translation>
    </message>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>تعذر حفظ العدّ</source>
        <translation>The count could not be saved</translation>
    </message>
</context>
<context>
    <name>AdhkarFavoritesScreen</name>
    <message>
        <source>المحفوظات</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>مرة واحدة</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>لا توجد أذكار محفوظة بعد</source>
        <translation>No saved adhkar yet</translation>
    </message>
    <message>
        <source>إزالة من المحفوظات</source>
        <translation>Remove from saved</translation>
    </message>
    <message numerus="yes">
        <source>%n مرة</source>
        <translation>
            <numerusform>%n time</numerusform>
            <numerusform>%n times</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarFitView</name>
    <message>
        <source>اسحب للمزيد</source>
        <translation>Swipe for more</translation>
    </message>
</context>
<context>
    <name>AdhkarHomeRules</name>
    <message>
        <source>تابع من حيث توقفت</source>
        <translation>Continue where you left off</translation>
    </message>
    <message>
        <source>الورد المقترح الآن</source>
        <translation>The wird suggested now</translation>
    </message>
    <message>
        <source>تابع</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>ابدأ</source>
        <translation>Start</translation>
    </message>
    <message numerus="yes">
        <source>%1 من %n أوراد مكتملة</source>
        <translation>
            <numerusform>%1 of %n wird completed</numerusform>
            <numerusform>%1 of %n awrad completed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ابدأ أول ورد من %n أوراد</source>
        <translation>
            <numerusform>Start the first of %n wird</numerusform>
            <numerusform>Start the first of %n awrad</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarHomeWidgets</name>
    <message>
        <source>ابحث في الأذكار والأدعية...</source>
        <translation>Search the adhkar and duas...</translation>
    </message>
    <message>
        <source>المزيد</source>
        <translation>More</translation>
    </message>
    <message>
        <source>ذكر اليوم</source>
        <translation>Dhikr of the day</translation>
    </message>
    <message numerus="yes">
        <source>%n فئة إضافية</source>
        <translation>
            <numerusform>%n more category</numerusform>
            <numerusform>%n more categories</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarNouns</name>
    <message numerus="yes">
        <source>%n ذكر</source>
        <translation>
            <numerusform>%n dhikr</numerusform>
            <numerusform>%n adhkar</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n دعاء</source>
        <translation>
            <numerusform>%n dua</numerusform>
            <numerusform>%n duas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n نص</source>
        <translation>
            <numerusform>%n text</numerusform>
            <numerusform>%n texts</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarProgressionPicker</name>
    <message>
        <source>الذكر الحالي</source>
        <translation>Current dhikr</translation>
    </message>
    <message>
        <source>تخصيص الورد</source>
        <translation>Customise the wird</translation>
    </message>
    <message>
        <source>اختر الأذكار التي تريد ظهورها أثناء التتابع. يُحفظ اختيارك لهذا الورد.</source>
        <translation>Choose the adhkar you want to see as you go through. Your choice is kept for this wird.</translation>
    </message>
    <message>
        <source>استعادة الكل</source>
        <translation>Bring back all</translation>
    </message>
    <message>
        <source>ابحث في الأذكار...</source>
        <translation>Search the adhkar...</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>%1 من %2 مفعّلة</source>
        <translation>%1 of %2 on</translation>
    </message>
    <message>
        <source>يجب ترك ذكر واحد على الأقل في الورد</source>
        <translation>At least one dhikr must stay in the wird</translation>
    </message>
</context>
<context>
    <name>AdhkarReaderPdfScopeSheet</name>
    <message>
        <source>كل %1</source>
        <translation>All of %1</translation>
    </message>
    <message>
        <source>الكتاب كاملًا</source>
        <translation>The whole book</translation>
    </message>
    <message>
        <source>الكتاب كاملًا: %1</source>
        <translation>The whole book: %1</translation>
    </message>
    <message>
        <source>الذكر الحالي</source>
        <translation>Current dhikr</translation>
    </message>
    <message>
        <source>مشاركة PDF</source>
        <translation>Share PDF</translation>
    </message>
</context>
<context>
    <name>AdhkarReaderPrefs</name>
    <message>
        <source>فوري</source>
        <translation>Instant</translation>
    </message>
    <message>
        <source>سريع</source>
        <translation>Quick</translation>
    </message>
    <message>
        <source>متوسط</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>متأنٍّ</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>متأنٍّ جدًا</source>
        <translation>Very slow</translation>
    </message>
</context>
<context>
    <name>AdhkarReaderShell</name>
    <message>
        <source>مرتان</source>
        <translation>Twice</translation>
    </message>
    <message>
        <source>ثلاث مرات</source>
        <translation>Three times</translation>
    </message>
    <message>
        <source>أربع مرات</source>
        <translation>Four times</translation>
    </message>
    <message>
        <source>خمس مرات</source>
        <translation>Five times</translation>
    </message>
    <message>
        <source>ست مرات</source>
        <translation>Six times</translation>
    </message>
    <message>
        <source>سبع مرات</source>
        <translation>Seven times</translation>
    </message>
    <message>
        <source>ثمان مرات</source>
        <translation>Eight times</translation>
    </message>
    <message>
        <source>تسع مرات</source>
        <translation>Nine times</translation>
    </message>
    <message>
        <source>عشر مرات</source>
        <translation>Ten times</translation>
    </message>
    <message>
        <source>نسخ النص</source>
        <translation>Copy text</translation>
    </message>
    <message>
        <source>مشاركة النص</source>
        <translation>Share text</translation>
    </message>
    <message>
        <source>مشاركة PDF</source>
        <translation>Share PDF</translation>
    </message>
    <message>
        <source>مشاركة كصورة</source>
        <translation>Share as picture</translation>
    </message>
    <message>
        <source>تعذرت المشاركة</source>
        <translation>Sharing failed</translation>
    </message>
    <message>
        <source>تم نسخ الذكر</source>
        <translation>Dhikr copied</translation>
    </message>
    <message>
        <source>تعذر نسخ الذكر</source>
        <translation>The dhikr could not be copied</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message numerus="yes">
        <source>%n مرة</source>
        <translation>
            <numerusform>%n time</numerusform>
            <numerusform>%n times</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AdhkarReaderToolbar</name>
    <message>
        <source>الوضع الفاتح</source>
        <translation>Light mode</translation>
    </message>
    <message>
        <source>الوضع الداكن</source>
        <translation>Dark mode</translation>
    </message>
    <message>
        <source>إيقاف الاهتزاز مع العدّ</source>
        <translation>Turn off vibration while counting</translation>
    </message>
    <message>
        <source>الاهتزاز مع العدّ</source>
        <translation>Vibrate while counting</translation>
    </message>
    <message>
        <source>إيقاف الانتقال التلقائي</source>
        <translation>Stop auto-advance</translation>
    </message>
    <message>
        <source>الانتقال التلقائي</source>
        <translation>Auto-advance</translation>
    </message>
    <message>
        <source>حجم النص</source>
        <translation>Text size</translation>
    </message>
</context>
<context>
    <name>AdhkarReadingModeSheet</name>
    <message>
        <source>كيف تحب أن تقرأ الأذكار؟</source>
        <translation>How would you like to read the adhkar?</translation>
    </message>
    <message>
        <source>يمكنك تغيير هذا في أي وقت من أعلى الشاشة.</source>
        <translation>You can change this at any time from the top of the screen.</translation>
    </message>
    <message>
        <source>ذكر واحد، بالنقر</source>
        <translation>One dhikr, by tapping</translation>
    </message>
    <message>
        <source>يملأ الذكر الشاشة، وكل نقرة تحسب مرة، وعند اكتمالها ينتقل وحده.</source>
        <translation>The dhikr fills the screen, each tap counts once, and when it is complete it moves on by itself.</translation>
    </message>
    <message>
        <source>القائمة كاملة، بالتمرير</source>
        <translation>The whole list, by scrolling</translation>
    </message>
    <message>
        <source>كل أذكار القسم في صفحة واحدة تمرّرها، والعدّاد بجانب كل ذكر.</source>
        <translation>All the section&apos;s adhkar on one page you scroll, with the counter beside each dhikr.</translation>
    </message>
</context>
<context>
    <name>AdhkarScrollReader</name>
    <message>
        <source>إزالة من المحفوظات</source>
        <translation>Remove from saved</translation>
    </message>
    <message>
        <source>حفظ الذكر</source>
        <translation>Save the dhikr</translation>
    </message>
    <message>
        <source>الدرجة: %1</source>
        <translation>Grade: %1</translation>
    </message>
    <message>
        <source>ابحث - %1</source>
        <translation>Search - %1</translation>
    </message>
    <message>
        <source>فهرس الورد</source>
        <translation>Wird contents</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
</context>
<context>
    <name>AdhkarSliderSheet</name>
    <message>
        <source>صوت خفيف مع كل عدّة</source>
        <translation>A soft sound with each count</translation>
    </message>
    <message>
        <source>إبقاء الشاشة مضاءة</source>
        <translation>Keep the screen on</translation>
    </message>
    <message>
        <source>ملائم للبطاقة</source>
        <translation>Fits the card</translation>
    </message>
    <message>
        <source>أكبر قليلًا</source>
        <translation>A little larger</translation>
    </message>
    <message>
        <source>كبير</source>
        <translation>Large</translation>
    </message>
    <message>
        <source>أكبر</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>كبير جدًا</source>
        <translation>Very large</translation>
    </message>
    <message>
        <source>الانتقال التلقائي</source>
        <translation>Auto-advance</translation>
    </message>
    <message>
        <source>بعد اكتمال عدّ الذكر، ينتقل إلى التالي:</source>
        <translation>Once a dhikr&apos;s count is complete, move to the next:</translation>
    </message>
    <message>
        <source>تطبيق</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>حجم النص</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>تم</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>AdhkarV2Cards</name>
    <message>
        <source>فتح</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>AdhkarV2ChapterFilters</name>
    <message>
        <source>مغفرة</source>
        <translation>Forgiveness</translation>
    </message>
    <message>
        <source>هداية</source>
        <translation>Guidance</translation>
    </message>
    <message>
        <source>أسرة</source>
        <translation>Family</translation>
    </message>
    <message>
        <source>استعاذة</source>
        <translation>Refuge</translation>
    </message>
    <message>
        <source>دنيا</source>
        <translation>Worldly life</translation>
    </message>
    <message>
        <source>صلاة</source>
        <translation>Prayer</translation>
    </message>
    <message>
        <source>يومي</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>سفر</source>
        <translation>Travel</translation>
    </message>
    <message>
        <source>منزل</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>كرب</source>
        <translation>Hardship</translation>
    </message>
</context>
<context>
    <name>AdhkarV2ChaptersScreen</name>
    <message>
        <source>الكل</source>
        <translation>All</translation>
    </message>
    <message>
        <source>ابحث في الفصول</source>
        <translation>Search the chapters</translation>
    </message>
    <message>
        <source>لا توجد فصول مطابقة</source>
        <translation>No matching chapters</translation>
    </message>
    <message>
        <source>أدعية قرآنية من الكتاب</source>
        <translation>Quranic duas from the book</translation>
    </message>
    <message>
        <source>%1 دعاء</source>
        <translation>%1 duas</translation>
    </message>
    <message>
        <source>لا توجد أذكار في %1</source>
        <translation>No adhkar in %1</translation>
    </message>
</context>
<context>
    <name>AdhkarV2HomeScreen</name>
    <message>
        <source>%1. في %2</source>
        <translation>%1. In %2</translation>
    </message>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>ابحث في الأذكار والأدعية</source>
        <translation>Search the adhkar and duas</translation>
    </message>
    <message>
        <source>المثبّتة</source>
        <translation>Pinned</translation>
    </message>
    <message>
        <source>آيات وأدعية يُرقى بها</source>
        <translation>Ayahs and duas for ruqyah</translation>
    </message>
    <message>
        <source>المسبّحة</source>
        <translation>Tasbih</translation>
    </message>
    <message>
        <source>عدّاد للتسبيح</source>
        <translation>A counter for tasbih</translation>
    </message>
    <message>
        <source>من الإحرام إلى طواف الوداع</source>
        <translation>From ihram to the farewell tawaf</translation>
    </message>
    <message>
        <source>ليلة القدر والعيد وسننه</source>
        <translation>Laylat al-Qadr, Eid and its sunnahs</translation>
    </message>
    <message>
        <source>أذكاري</source>
        <translation>My adhkar</translation>
    </message>
    <message>
        <source>مجموعاتك وأورادك الخاصة</source>
        <translation>Your own collections and awrad</translation>
    </message>
    <message>
        <source>الأذكار والأدعية</source>
        <translation>Adhkar and duas</translation>
    </message>
    <message>
        <source>أبواب الكتاب والأذكار المحفوظة</source>
        <translation>The book&apos;s chapters and saved adhkar</translation>
    </message>
    <message>
        <source>مائة دعاء من الكتاب والسنة</source>
        <translation>A hundred duas from the Quran and Sunnah</translation>
    </message>
    <message>
        <source>في نصوص الأذكار (%1)</source>
        <translation>In the adhkar texts (%1)</translation>
    </message>
    <message>
        <source>لا شيء بهذا الاسم</source>
        <translation>Nothing by that name</translation>
    </message>
    <message>
        <source>تعذر تحميل الأذكار</source>
        <translation>The adhkar could not be loaded</translation>
    </message>
    <message>
        <source>حدث خطأ أثناء فتح قاعدة بيانات الأذكار.</source>
        <translation>Something went wrong opening the adhkar database.</translation>
    </message>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>AdhkarV2MenuButton</name>
    <message>
        <source>المزيد</source>
        <translation>More</translation>
    </message>
</context>
<context>
    <name>AdhkarV2MyCollectionsScreen</name>
    <message>
        <source>أذكاري</source>
        <translation>My adhkar</translation>
    </message>
    <message>
        <source>أنشئ مجموعاتك الخاصة من الأذكار والأدعية المحفوظة في التطبيق.</source>
        <translation>Make your own collections from the adhkar and duas saved in the app.</translation>
    </message>
    <message>
        <source>مجموعة جديدة</source>
        <translation>New collection</translation>
    </message>
    <message>
        <source>أنشئ مجموعة</source>
        <translation>Make a collection</translation>
    </message>
    <message>
        <source>اسحب لليمين لحذف المجموعة</source>
        <translation>Swipe right to delete the collection</translation>
    </message>
</context>
<context>
    <name>AdhkarV2Pages</name>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>الصباح والمساء والصلاة والنوم وأحوال اليوم</source>
        <translation>Morning, evening, prayer, sleep and the moments of the day</translation>
    </message>
    <message>
        <source>الأدعية</source>
        <translation>Duas</translation>
    </message>
    <message>
        <source>من القرآن والسنة، ولكل حال دعاؤها</source>
        <translation>From the Quran and Sunnah, a dua for every moment</translation>
    </message>
    <message>
        <source>الفضائل</source>
        <translation>Virtues</translation>
    </message>
    <message>
        <source>فضل الذكر والصلاة على النبي، ومكة والمدينة</source>
        <translation>The virtue of dhikr, of blessings on the Prophet, of Makkah and Madinah</translation>
    </message>
</context>
<context>
    <name>AdhkarV2ReaderIndexScreen</name>
    <message>
        <source>مكتمل ✓</source>
        <translation>Done ✓</translation>
    </message>
    <message>
        <source>غير مكتمل</source>
        <translation>Not done</translation>
    </message>
    <message>
        <source>الحالي</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>ابحث في %1</source>
        <translation>Search %1</translation>
    </message>
    <message>
        <source>فهرس القراءة</source>
        <translation>Reading contents</translation>
    </message>
    <message>
        <source>%1 مكتمل</source>
        <translation>%1 done</translation>
    </message>
    <message>
        <source>لا توجد أذكار في هذه المجموعة</source>
        <translation>No adhkar in this collection</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>اسحب بطاقة يميناً لإزالتها من المجموعة</source>
        <translation>Swipe a card right to remove it from the collection</translation>
    </message>
</context>
<context>
    <name>AdhkarV2ReaderScreen</name>
    <message>
        <source>مشاركة النص دون تشكيل</source>
        <translation>Share the text without diacritics</translation>
    </message>
    <message>
        <source>إزالة الحفظ</source>
        <translation>Unsave</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>عرض كل الأذكار</source>
        <translation>Show all the adhkar</translation>
    </message>
    <message>
        <source>أضف أذكارًا</source>
        <translation>Add adhkar</translation>
    </message>
    <message>
        <source>إعادة تسمية</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>إدارة الأذكار</source>
        <translation>Manage the adhkar</translation>
    </message>
    <message>
        <source>حذف المجموعة</source>
        <translation>Delete the collection</translation>
    </message>
    <message>
        <source>لا توجد أذكار في هذه المجموعة بعد</source>
        <translation>No adhkar in this collection yet</translation>
    </message>
    <message>
        <source>أضف أذكارًا من التطبيق أو اكتب ذكرًا مخصصًا</source>
        <translation>Add adhkar from the app or write your own dhikr</translation>
    </message>
    <message>
        <source>لا توجد أذكار في هذا الورد</source>
        <translation>No adhkar in this wird</translation>
    </message>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>لا توجد أذكار متاحة في هذه الفئة بعد</source>
        <translation>No adhkar in this category yet</translation>
    </message>
    <message>
        <source>تعذر تحميل الأذكار</source>
        <translation>The adhkar could not be loaded</translation>
    </message>
</context>
<context>
    <name>AdhkarV2SheetPieces</name>
    <message>
        <source>اسم المجموعة</source>
        <translation>Collection name</translation>
    </message>
    <message>
        <source>مثال: ورد المساء المختار</source>
        <translation>For example: My evening wird</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>أدخل اسم المجموعة</source>
        <translation>Enter the collection&apos;s name</translation>
    </message>
    <message>
        <source>الاسم طويل جدًا</source>
        <translation>The name is too long</translation>
    </message>
    <message>
        <source>لديك مجموعة بهذا الاسم بالفعل</source>
        <translation>You already have a collection with this name</translation>
    </message>
    <message>
        <source>حفظ في أذكاري</source>
        <translation>Save to my adhkar</translation>
    </message>
    <message>
        <source>مجموعة جديدة</source>
        <translation>New collection</translation>
    </message>
    <message>
        <source>جاري الحفظ…</source>
        <translation>Saving…</translation>
    </message>
    <message>
        <source>أنشئ مجموعة أولًا ثم احفظ هذا الذكر فيها.</source>
        <translation>Make a collection first, then save this dhikr in it.</translation>
    </message>
    <message>
        <source>أضف ذكرًا أو دعاءً</source>
        <translation>Add a dhikr or dua</translation>
    </message>
    <message>
        <source>اكتب ذكرك أو دعاءك الخاص وأضفه إلى هذه المجموعة.</source>
        <translation>Write your own dhikr or dua and add it to this collection.</translation>
    </message>
    <message>
        <source>العنوان (اختياري)</source>
        <translation>Title (optional)</translation>
    </message>
    <message>
        <source>مثال: دعاء قبل النوم</source>
        <translation>For example: Dua before sleep</translation>
    </message>
    <message>
        <source>نص الذكر أو الدعاء</source>
        <translation>Text of the dhikr or dua</translation>
    </message>
    <message>
        <source>اكتب الذكر أو الدعاء هنا…</source>
        <translation>Write the dhikr or dua here…</translation>
    </message>
    <message>
        <source>إظهار العنوان في القراءة</source>
        <translation>Show the title while reading</translation>
    </message>
    <message>
        <source>أدخل نص الذكر أو الدعاء</source>
        <translation>Enter the text of the dhikr or dua</translation>
    </message>
    <message>
        <source>النص طويل جدًا</source>
        <translation>The text is too long</translation>
    </message>
    <message>
        <source>تعذّر الحفظ</source>
        <translation>Could not save</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>هل تريد حذف «%1»؟</source>
        <translation>Delete “%1”?</translation>
    </message>
    <message>
        <source>حذف المجموعة</source>
        <translation>Delete the collection</translation>
    </message>
</context>
<context>
    <name>AdhkarV2SourceSheet</name>
    <message>
        <source>رواه</source>
        <translation>Narrated by</translation>
    </message>
    <message>
        <source>الموضع</source>
        <translation>Reference</translation>
    </message>
    <message>
        <source>فضله</source>
        <translation>Its virtue</translation>
    </message>
    <message>
        <source>المصدر</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>لا مصدر مسجّل لهذا الذكر</source>
        <translation>No source recorded for this dhikr</translation>
    </message>
</context>
<context>
    <name>AdhkarV2Toolbox</name>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>AlarmAnnouncementSheet</name>
    <message>
        <source>منبّه الفجر</source>
        <translation>Fajr alarm</translation>
    </message>
    <message>
        <source>تم تفعيل منبّه الفجر بكامل الشاشة.</source>
        <translation>The full-screen Fajr alarm is on.</translation>
    </message>
    <message>
        <source>منبّه الصلاة</source>
        <translation>Prayer alarm</translation>
    </message>
    <message>
        <source>لم يتم منح الإذن. يمكنك السماح لاحقًا من الإعدادات.</source>
        <translation>Permission was not given. You can allow it later in Settings.</translation>
    </message>
    <message>
        <source>جديد</source>
        <translation>New</translation>
    </message>
    <message>
        <source>منبّه الفجر بكامل الشاشة</source>
        <translation>A full-screen Fajr alarm</translation>
    </message>
    <message>
        <source>يمكنك ضبط مدة التأجيل والصوت وتفعيله لصلوات أخرى من الإعدادات.</source>
        <translation>You can set the snooze, the sound and alarms for other prayers in Settings.</translation>
    </message>
    <message>
        <source>تفعيل منبّه الفجر</source>
        <translation>Turn on the Fajr alarm</translation>
    </message>
    <message>
        <source>لاحقًا</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>تخصيص</source>
        <translation>Customise</translation>
    </message>
</context>
<context>
    <name>AlarmScreen</name>
    <message>
        <source>منبّه الصلاة</source>
        <translation>Prayer alarm</translation>
    </message>
    <message>
        <source>المنبّه بكامل الشاشة على شاشة القفل متاح على iPhone بنظام iOS 26 أو أحدث. على إصدارك الحالي يُستخدم التنبيه الصوتي العادي للإشعارات بدلاً من ذلك.</source>
        <translation>The full-screen alarm on the lock screen is available on iPhone with iOS 26 or later. On your current version the ordinary notification sound is used instead.</translation>
    </message>
    <message>
        <source>غير مدعوم على هذا الجهاز</source>
        <translation>Not supported on this device</translation>
    </message>
    <message>
        <source>يتطلب iOS 26 أو أحدث.</source>
        <translation>Needs iOS 26 or later.</translation>
    </message>
    <message>
        <source>لتفعيل المنبّه اسمح بصلاحية المنبّهات من إعدادات النظام.</source>
        <translation>To turn the alarm on, allow alarms in the system settings.</translation>
    </message>
    <message>
        <source>منبّه بكامل الشاشة</source>
        <translation>Full-screen alarm</translation>
    </message>
    <message>
        <source>يرنّ حتى في الوضع الصامت ووضع التركيز (عدم الإزعاج).</source>
        <translation>Rings even in silent and focus (Do Not Disturb) modes.</translation>
    </message>
    <message>
        <source>يظهر بكامل شاشة القفل ويبقى يرنّ حتى توقفه.</source>
        <translation>Fills the lock screen and keeps ringing until you stop it.</translation>
    </message>
    <message>
        <source>سيطلب النظام إذنك للمنبّهات في الخطوة التالية.</source>
        <translation>The system will ask your permission for alarms in the next step.</translation>
    </message>
    <message>
        <source>متابعة</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>ليس الآن</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>منبّه • الفجر</source>
        <translation>Alarm • Fajr</translation>
    </message>
    <message>
        <source>حان وقت صلاة الفجر</source>
        <translation>It is time for the fajr prayer</translation>
    </message>
    <message>
        <source>تأجيل</source>
        <translation>Snooze</translation>
    </message>
    <message>
        <source>إيقاف</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>المنبّه سيرن كتنبيه منسدل بدلاً من شاشة كاملة. فعّل «التنبيهات بملء الشاشة» لهذا التطبيق من إعدادات النظام ليظهر على شاشة القفل.</source>
        <translation>The alarm will ring as a banner instead of full screen. Turn on “full-screen notifications” for this app in the system settings to show it on the lock screen.</translation>
    </message>
    <message>
        <source>نغمة المنبّه</source>
        <translation>Alarm tone</translation>
    </message>
    <message>
        <source>منبّه يعمل بكامل الشاشة على شاشة القفل ويخترق الوضع الصامت ووضع التركيز، تمامًا كمنبّه النظام. يحل محل إشعار الأذان العادي لصلاة الفجر.</source>
        <translation>A full-screen alarm on the lock screen that rings through silent and focus modes, just like the system alarm. It replaces the ordinary adhan notification for fajr.</translation>
    </message>
    <message>
        <source>منبّه الفجر</source>
        <translation>Fajr alarm</translation>
    </message>
    <message>
        <source>منبّه بكامل الشاشة لإيقاظك لصلاة الفجر.</source>
        <translation>A full-screen alarm to wake you for fajr.</translation>
    </message>
    <message>
        <source>صلوات أخرى</source>
        <translation>Other prayers</translation>
    </message>
    <message>
        <source>فعّل المنبّه بكامل الشاشة لأي صلاة أخرى.</source>
        <translation>Turn on the full-screen alarm for any other prayer.</translation>
    </message>
    <message>
        <source>بدون</source>
        <translation>None</translation>
    </message>
    <message>
        <source>التأجيل</source>
        <translation>Snooze</translation>
    </message>
    <message>
        <source>مدة الغفوة عند الضغط على «تأجيل». اختر «بدون» لإخفاء الزر.</source>
        <translation>How long “Snooze” waits. Choose “None” to hide the button.</translation>
    </message>
    <message>
        <source>نغمة منبّه قصيرة</source>
        <translation>Short alarm tone</translation>
    </message>
    <message>
        <source>صوت أذان الصلاة</source>
        <translation>The prayer&apos;s adhan voice</translation>
    </message>
    <message>
        <source>يستخدم صوت الأذان المختار لكل صلاة.</source>
        <translation>Uses the adhan voice chosen for each prayer.</translation>
    </message>
    <message>
        <source>الصوت</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>هكذا سيظهر المنبّه</source>
        <translation>This is how the alarm will look</translation>
    </message>
</context>
<context>
    <name>AppAboutScreen</name>
    <message>
        <source>المصدر</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>رفيق المسلم اليومي للقرآن والأذكار ومواقيت الصلاة</source>
        <translation>The Muslim&apos;s daily companion for the Quran, adhkar and prayer times</translation>
    </message>
    <message>
        <source>تواصل معنا</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>رسالة أو استفسار، ويأتيك الرد في التطبيق</source>
        <translation>A message or a question, and the reply comes in the app</translation>
    </message>
    <message>
        <source>تواصل</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>الترخيص: %1</source>
        <translation>Licence: %1</translation>
    </message>
    <message>
        <source>المصادر</source>
        <translation>Sources</translation>
    </message>
    <message>
        <source>حقوق المصاحف</source>
        <translation>Mushaf rights</translation>
    </message>
    <message>
        <source>لا نجمع بياناتك ولا نرسلها لأي جهة. الموقع يُستخدم فقط لأوقات الصلاة عند تفعيلك له.</source>
        <translation>We do not collect your data or send it anywhere. Your location is used only for prayer times, when you turn it on.</translation>
    </message>
    <message>
        <source>الخصوصية</source>
        <translation>Privacy</translation>
    </message>
    <message>
        <source>نص المصحف برواية قالون عن نافع</source>
        <translation>The mushaf text in the riwayah of Qalun from Nafi</translation>
    </message>
    <message>
        <source>النص وخطه من بيانات مجمع الملك فهد لطباعة المصحف الشريف للمطوّرين، ويُشحن الخط كما هو دون تعديل وفق شروط المجمع. وصفحات المصحف يصفّها البرنامج بنفسه من هذا النص على ترتيب أسطر طبعة المدينة برواية قالون، فليست صورًا لطبعة مطبوعة.</source>
        <translation>The text and its font come from the King Fahd Complex for the Printing of the Holy Quran&apos;s data for developers, and the font is shipped as it is, unchanged, under the Complex&apos;s terms. The program sets the mushaf pages itself from this text, following the line layout of the Madinah print in the riwayah of Qalun, so they are not pictures of a printed edition.</translation>
    </message>
    <message>
        <source>الإصدار …</source>
        <translation>Version …</translation>
    </message>
    <message>
        <source>تطبيق شامل لمواقيت الصلاة والأذكار والقرآن والعبادات، بلا حسابات ولا تتبّع. معظم المحتوى يعمل دون اتصال بالإنترنت.</source>
        <translation>An all-in-one app for prayer times, adhkar, the Quran and worship, with no accounts and no tracking. Most of it works without an internet connection.</translation>
    </message>
    <message>
        <source>حول التطبيق</source>
        <translation>About the app</translation>
    </message>
</context>
<context>
    <name>AppHelpScreen</name>
    <message>
        <source>جولة في الرئيسية</source>
        <translation>A tour of the home page</translation>
    </message>
    <message>
        <source>ما يفعله كل جزء من الرئيسية، خطوة خطوة، على الرئيسية نفسها.</source>
        <translation>What each part of the home page does, step by step, on the home page itself.</translation>
    </message>
    <message>
        <source>ابدأ الجولة</source>
        <translation>Start the tour</translation>
    </message>
    <message>
        <source>جولة في المصحف</source>
        <translation>A tour of the mushaf</translation>
    </message>
    <message>
        <source>ما يفعله كل جزء من القارئ، خطوة خطوة، على صفحات المصحف نفسها.</source>
        <translation>What each part of the reader does, step by step, on the mushaf pages themselves.</translation>
    </message>
    <message>
        <source>لم تجد جوابك؟</source>
        <translation>Didn&apos;t find your answer?</translation>
    </message>
    <message>
        <source>اكتب لنا في «تواصل معنا» للأخطاء والملاحظات والاقتراحات، ويأتيك الرد في التطبيق.</source>
        <translation>Write to us in “Contact us” about faults, remarks and suggestions, and the reply comes in the app.</translation>
    </message>
    <message>
        <source>تواصل معنا</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>المساعدة</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>AppSupport</name>
    <message>
        <source>لا يتوفر خادم الدعم في هذه النسخة، فلا تصل الرسائل ولا الردود.</source>
        <translation>This build has no support server, so no message goes out and no reply comes back.</translation>
    </message>
</context>
<context>
    <name>AppSupportActions</name>
    <message>
        <source>تعذّر فتح المتجر</source>
        <translation>The store could not be opened</translation>
    </message>
</context>
<context>
    <name>AppSupportScreen</name>
    <message>
        <source>تواصل معنا</source>
        <translation>Contact us</translation>
    </message>
</context>
<context>
    <name>AsmaHusnaDetail</name>
    <message>
        <source>أسماء الله الحسنى</source>
        <translation>The Names of Allah</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>لا يتوفر شرح لهذا الاسم في المحتوى المثبّت.</source>
        <translation>No explanation of this name is in the installed content.</translation>
    </message>
</context>
<context>
    <name>AsmaHusnaScreen</name>
    <message>
        <source>التأمل التلقائي</source>
        <translation>Automatic reflection</translation>
    </message>
    <message>
        <source>عرض القائمة</source>
        <translation>List view</translation>
    </message>
    <message>
        <source>عرض الشبكة</source>
        <translation>Grid view</translation>
    </message>
    <message>
        <source>عن القائمة</source>
        <translation>About the list</translation>
    </message>
    <message>
        <source>أسماء الله الحسنى</source>
        <translation>The Names of Allah</translation>
    </message>
    <message>
        <source>المصدر</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>عرض الأسماء</source>
        <translation>The names</translation>
    </message>
    <message>
        <source>في القرآن</source>
        <translation>In the Quran</translation>
    </message>
    <message>
        <source>ابحث في الأسماء...</source>
        <translation>Search the names...</translation>
    </message>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>شروح الأسماء غير مثبّتة على هذا الجهاز، فتظهر الأسماء ومعانيها المختصرة فقط.</source>
        <translation>The explanations of the names are not installed on this device, so only the names and their short meanings are shown.</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>جرّب اسمًا أو معنى مختلفًا</source>
        <translation>Try a different name or meaning</translation>
    </message>
</context>
<context>
    <name>AsmaHusnaSources</name>
    <message>
        <source>الأسماء المعروضة في التطبيق هي اجتهاد مأخوذ من مصادر مختلفة لمراجع موثوقة، إذ لا يوجد نص شرعي صريح يجمع جميع أسماء الله الحسنى بعدد محدد أو ترتيب واحد. وقد وردت بعض الأسماء في القرآن الكريم والأحاديث الصحيحة، بينما أُضيفت أسماء أخرى باجتهاد أهل العلم. نعرضها هنا للفائدة والتذكير، مع التأكيد أن العبرة في تدبّر معاني الأسماء والعمل بها، وليس في حصرها بعدد معين.</source>
        <translation>The names shown in the app are a considered choice drawn from several trustworthy references, as no explicit text of the Sharia gathers all the Beautiful Names of Allah in a set number or a single order. Some names appear in the Holy Quran and the authentic hadiths, while others were added by the judgement of scholars. We show them here as a benefit and a reminder, stressing that what matters is reflecting on the names&apos; meanings and acting on them, not counting them to a set number.</translation>
    </message>
    <message>
        <source>كلُّ أسماء الله سبحانه مشتملةٌ على صفاتٍ تليق بجلاله وكماله، ولا يُشبهه فيها شيء؛ فهي أعلامٌ عليه ونعوتٌ له عزَّ وجلَّ، ومنها: الرحمن، الرحيم، العزيز، الحكيم، الملك، القدوس، السلام، المؤمن، المهيمن... مما ورد في كتابه الكريم وسنة رسوله الأمين.</source>
        <translation>Every name of Allah, glory be to Him, carries attributes befitting His majesty and perfection, and nothing resembles Him in them; they are names of Him and descriptions of Him, the Mighty and Majestic, among them: ar-Rahman, ar-Rahim, al-Aziz, al-Hakim, al-Malik, al-Quddus, as-Salam, al-Mu&apos;min, al-Muhaymin... as they come in His noble Book and the Sunnah of His trustworthy Messenger.</translation>
    </message>
    <message>
        <source>من المصادر:</source>
        <translation>Among the sources:</translation>
    </message>
    <message>
        <source>إذا كانت لديك ملاحظات على أي اسم أرسل النص الشرعي بالتفصيل، لن يتم الرد على الملاحظات العامة.</source>
        <translation>If you have a remark on any name, send the text from the Sharia in detail; general remarks will not be answered.</translation>
    </message>
    <message>
        <source>ورد ذكر الأسماء الحسنى وصفات الله العلى في القرآن في مواطن كثيرة؛ منها آيات صريحة في الدعاء بها، وآيات تعدّد أسماء من أسمائه تعالى:</source>
        <translation>The Beautiful Names and the exalted attributes of Allah are mentioned in the Quran in many places, among them ayahs that plainly call for supplicating by them, and ayahs that list several of His names, exalted is He:</translation>
    </message>
    <message>
        <source>في السنة النبوية</source>
        <translation>In the Sunnah</translation>
    </message>
    <message>
        <source>ورد في السنة النبوية بيانٌ لعدد الأسماء، وفضل من أحصاها وعمل بها، ومن أبرز ما روي في ذلك:</source>
        <translation>The Sunnah explains the number of the names and the virtue of whoever enumerates them and acts on them; among the best known narrations on this:</translation>
    </message>
    <message>
        <source>عن هذه القائمة</source>
        <translation>About this list</translation>
    </message>
    <message>
        <source>%1 اسمًا</source>
        <translation>%1 names</translation>
    </message>
    <message>
        <source>أسماء الله تعالى كثيرة، منها ما نعلمه، ومنها ما استأثر الله به في علم الغيب عنده. ومعنى قوله صلى الله عليه وسلم: «إنَّ للهِ %1 اسمًا، %2 إلا واحدًا، مَن أحصاها دخل الجنة» (متفق عليه)، أي: من أحصى %1 اسمًا منها دخل الجنة.</source>
        <translation>The names of Allah the Exalted are many: some we know, and some Allah has kept in the knowledge of the unseen with Him. The meaning of his saying, peace and blessings be upon him, “Allah has %1 names, %2 less one; whoever enumerates them enters Paradise” (agreed upon), is that whoever enumerates %1 names of them enters Paradise.</translation>
    </message>
</context>
<context>
    <name>AsmaHusnaViewer</name>
    <message>
        <source>إغلاق</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>السابق</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>التالي</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>إيقاف</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>تشغيل</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>AyahCardReaderScreen</name>
    <message>
        <source>تصغير الخط</source>
        <translation>Smaller text</translation>
    </message>
    <message>
        <source>تكبير الخط</source>
        <translation>Larger text</translation>
    </message>
    <message>
        <source>نسخ</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>المصدر: %1</source>
        <translation>Source: %1</translation>
    </message>
</context>
<context>
    <name>AyahContentCard</name>
    <message>
        <source>المصدر: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>جُمَل قد تتشابه على الحافظ · %1</source>
        <translation>Phrases a hafiz may confuse · %1</translation>
    </message>
    <message>
        <source>قائمة جمعها حافظٌ على عمل القارئ إدريس العاصم رحمه الله، وليست حصرًا لكل ما يتشابه</source>
        <translation>A list a hafiz compiled from the work of the reciter Idris al-Asim, may Allah have mercy on him; it does not cover everything that is alike</translation>
    </message>
    <message>
        <source>آية %1</source>
        <translation>Ayah %1</translation>
    </message>
    <message>
        <source>غير مثبّت</source>
        <translation>Not installed</translation>
    </message>
    <message numerus="yes">
        <source>%n كلمة</source>
        <translation>
            <numerusform>%n word</numerusform>
            <numerusform>%n words</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AyahRangeBar</name>
    <message>
        <source>آية واحدة</source>
        <translation>One ayah</translation>
    </message>
    <message>
        <source>%1 آيات · %2–%3</source>
        <translation>%1 ayahs · %2–%3</translation>
    </message>
    <message>
        <source>نسخ المقطع</source>
        <translation>Copy the passage</translation>
    </message>
    <message>
        <source>مشاركة المقطع</source>
        <translation>Share the passage</translation>
    </message>
    <message>
        <source>إلغاء التحديد</source>
        <translation>Clear the selection</translation>
    </message>
</context>
<context>
    <name>AyahRepeatLabels</name>
    <message>
        <source>تكرار مستمر</source>
        <translation>Repeat without end</translation>
    </message>
    <message>
        <source>تكرار الآية</source>
        <translation>Repeat the ayah</translation>
    </message>
    <message>
        <source>تكرار %1 مرات</source>
        <translation>Repeat %1 times</translation>
    </message>
    <message>
        <source>مرة واحدة</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>مرتان</source>
        <translation>Twice</translation>
    </message>
    <message>
        <source>بلا توقف</source>
        <translation>Without end</translation>
    </message>
    <message>
        <source>%1 مرات</source>
        <translation>%1 times</translation>
    </message>
    <message>
        <source>%1 مرة</source>
        <translation>%1 times</translation>
    </message>
    <message>
        <source>بلا تكرار: تكمل التلاوة بعد الآية %1</source>
        <translation>No repeat: the recitation goes on after ayah %1</translation>
    </message>
    <message>
        <source>تكرار الآية %1 بلا توقف</source>
        <translation>Repeat ayah %1 without end</translation>
    </message>
    <message>
        <source>تكرار الآية %1 %2 مرات</source>
        <translation>Repeat ayah %1 %2 times</translation>
    </message>
    <message>
        <source>دورك</source>
        <translation>Your turn</translation>
    </message>
    <message>
        <source>%1 ث</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>تعذر تكرار الآية</source>
        <translation>The ayah could not be repeated</translation>
    </message>
</context>
<context>
    <name>AyahTrayCards</name>
    <message>
        <source>لا يوجد لهذه الآية</source>
        <translation>None for this ayah</translation>
    </message>
    <message>
        <source>نزهة الغلمان</source>
        <translation>Nuzhat al-Ghilman</translation>
    </message>
    <message>
        <source>لا يذكر الكتاب من غريب هذه الآية شيئًا</source>
        <translation>The book says nothing on the rare words of this ayah</translation>
    </message>
    <message>
        <source>المستوى %1</source>
        <translation>Level %1</translation>
    </message>
    <message>
        <source>المصدر: نزهة الغلمان في بيان غريب القرآن، الهيئة العامة للأوقاف والشؤون الإسلامية</source>
        <translation>Source: Nuzhat al-Ghilman fi Bayan Gharib al-Quran, General Authority of Awqaf and Islamic Affairs</translation>
    </message>
    <message>
        <source>التفسير بالمأثور</source>
        <translation>Tafsir by narration</translation>
    </message>
    <message>
        <source>لم يُرْوَ في هذه الآية شيء في هذا الكتاب</source>
        <translation>Nothing is narrated on this ayah in this book</translation>
    </message>
    <message>
        <source>المصدر: الموسوعة القرآنية، التفسير بالمأثور</source>
        <translation>Source: The Quranic Encyclopedia, tafsir by narration</translation>
    </message>
    <message>
        <source>حذف الكتاب من الجهاز</source>
        <translation>Delete the book from the device</translation>
    </message>
    <message>
        <source>سؤال وجواب</source>
        <translation>Questions and answers</translation>
    </message>
    <message>
        <source>الأسئلة والأجوبة غير مثبّتة على هذا الجهاز.</source>
        <translation>The questions and answers are not installed on this device.</translation>
    </message>
    <message>
        <source>القرآن سؤال وجواب</source>
        <translation>The Quran in questions and answers</translation>
    </message>
    <message>
        <source>الفتاوى</source>
        <translation>Fatwas</translation>
    </message>
    <message>
        <source>الفتاوى غير مثبّتة على هذا الجهاز.</source>
        <translation>The fatwas are not installed on this device.</translation>
    </message>
    <message>
        <source>أحكام القرآن</source>
        <translation>Rulings of the Quran</translation>
    </message>
    <message>
        <source>أحكام القرآن غير مثبّتة على هذا الجهاز.</source>
        <translation>The rulings of the Quran are not installed on this device.</translation>
    </message>
    <message>
        <source>الناسخ والمنسوخ</source>
        <translation>Abrogating and abrogated</translation>
    </message>
    <message>
        <source>الناسخ والمنسوخ غير مثبّت على هذا الجهاز.</source>
        <translation>The abrogating and abrogated are not installed on this device.</translation>
    </message>
    <message>
        <source>عن السورة</source>
        <translation>About the surah</translation>
    </message>
    <message>
        <source>معلومات السور غير مثبّتة على هذا الجهاز.</source>
        <translation>The surah information is not installed on this device.</translation>
    </message>
    <message>
        <source>لا تتوفر معلومات عن هذه السورة</source>
        <translation>No information on this surah</translation>
    </message>
    <message>
        <source>بيانات %1 غير متوفرة بعد</source>
        <translation>The %1 data is not available yet</translation>
    </message>
    <message>
        <source>قد يتوفر في تحديث قادم للتطبيق.</source>
        <translation>It may come in a later update of the app.</translation>
    </message>
    <message>
        <source>مقاطع مرئية</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>إعراب</source>
        <translation>I&apos;rab</translation>
    </message>
    <message>
        <source>تم نسخ الإعراب</source>
        <translation>I&apos;rab copied</translation>
    </message>
    <message>
        <source>لا يتوفر إعراب لهذه الآية</source>
        <translation>No i&apos;rab for this ayah</translation>
    </message>
    <message>
        <source>المصدر: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>مشكل الإعراب</source>
        <translation>Difficult i&apos;rab</translation>
    </message>
    <message>
        <source>لا يتوفر إعراب لهذه الآية في قاعدة البيانات</source>
        <translation>No i&apos;rab for this ayah in the database</translation>
    </message>
    <message>
        <source>البلاغة</source>
        <translation>Rhetoric</translation>
    </message>
    <message>
        <source>لم تُرصد ملاحظات بلاغية لهذه الآية في قاعدة البيانات</source>
        <translation>No rhetorical notes for this ayah in the database</translation>
    </message>
    <message>
        <source>معاني الكلمات</source>
        <translation>Word meanings</translation>
    </message>
    <message>
        <source>الكلمات</source>
        <translation>The words</translation>
    </message>
    <message>
        <source>لا تشرح كتب الغريب كلمات هذه الآية</source>
        <translation>The books of rare words do not explain this ayah&apos;s words</translation>
    </message>
    <message>
        <source>تحليل الكلمات</source>
        <translation>Word analysis</translation>
    </message>
    <message>
        <source>تحليل الكلمات غير مثبّت على هذا الجهاز.</source>
        <translation>The word analysis is not installed on this device.</translation>
    </message>
    <message>
        <source>الجذر: %1</source>
        <translation>Root: %1</translation>
    </message>
    <message>
        <source>الأصل: %1</source>
        <translation>Lemma: %1</translation>
    </message>
    <message>
        <source>الكلمات برسم رواية حفص كما في المدونة، والأرقام بترقيم مصحفنا.</source>
        <translation>The words are in the Hafs spelling as in the corpus, and the numbers follow our mushaf&apos;s numbering.</translation>
    </message>
    <message>
        <source>القراءات</source>
        <translation>Qira&apos;at</translation>
    </message>
    <message>
        <source>%1 كلمة</source>
        <translation>%1 words</translation>
    </message>
    <message>
        <source>لا يذكر المصدر في هذه الآية خلافًا في فرش الحروف</source>
        <translation>The source notes no difference in the wording of this ayah</translation>
    </message>
    <message>
        <source>مع ما بعدها</source>
        <translation>with what follows</translation>
    </message>
    <message>
        <source>قالون: %1</source>
        <translation>Qalun: %1</translation>
    </message>
    <message>
        <source>قراءة قالون</source>
        <translation>Qalun&apos;s reading</translation>
    </message>
    <message>
        <source>المصدر: مركز تفسير للدراسات القرآنية</source>
        <translation>Source: Tafsir Centre for Quranic Studies</translation>
    </message>
    <message>
        <source>الاستماع</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>القارئ</source>
        <translation>Reciter</translation>
    </message>
    <message>
        <source>تغيير</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>مشغل التلاوة غير مهيأ</source>
        <translation>The recitation player is not set up</translation>
    </message>
    <message>
        <source>آية %1</source>
        <translation>Ayah %1</translation>
    </message>
    <message>
        <source>الآية السابقة</source>
        <translation>Previous ayah</translation>
    </message>
    <message>
        <source>تشغيل الآية</source>
        <translation>Play the ayah</translation>
    </message>
    <message>
        <source>الآية التالية</source>
        <translation>Next ayah</translation>
    </message>
    <message>
        <source>تشغيل الآية المحددة</source>
        <translation>Play the selected ayah</translation>
    </message>
    <message>
        <source>إيقاف مؤقت</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>رجوع ١٠ ثوانٍ</source>
        <translation>Back 10 seconds</translation>
    </message>
    <message>
        <source>تقديم ١٠ ثوانٍ</source>
        <translation>Forward 10 seconds</translation>
    </message>
    <message>
        <source>حجم الخط</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>فتح العرض الكامل</source>
        <translation>Open the full view</translation>
    </message>
    <message>
        <source>تشغيل من هذه الآية</source>
        <translation>Play from this ayah</translation>
    </message>
    <message>
        <source>المشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>نسخ الآية</source>
        <translation>Copy the ayah</translation>
    </message>
    <message>
        <source>إزالة علامة الآية</source>
        <translation>Remove the ayah bookmark</translation>
    </message>
    <message>
        <source>حفظ الآية</source>
        <translation>Save the ayah</translation>
    </message>
    <message>
        <source>دراسة الآية</source>
        <translation>Study the ayah</translation>
    </message>
    <message>
        <source>كل أدوات دراسة الآية</source>
        <translation>All the ayah study tools</translation>
    </message>
    <message>
        <source>كل أدوات دراسة الآية، %1 أداة أخرى</source>
        <translation>All the ayah study tools, %1 more</translation>
    </message>
    <message>
        <source>اختيار الأدوات</source>
        <translation>Choose the tools</translation>
    </message>
    <message>
        <source>ما يظهر في هذا الدرج من أدوات الدراسة</source>
        <translation>Which study tools show in this tray</translation>
    </message>
    <message>
        <source>تحديد عدة آيات</source>
        <translation>Select several ayahs</translation>
    </message>
    <message>
        <source>إلى آية أخرى، لنسخها ومشاركتها</source>
        <translation>Up to another ayah, to copy and share them</translation>
    </message>
    <message>
        <source>ملاحظة</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>أضف ملاحظة على هذه الآية</source>
        <translation>Add a note on this ayah</translation>
    </message>
    <message>
        <source>تعديل الملاحظة المحفوظة</source>
        <translation>Edit the saved note</translation>
    </message>
    <message>
        <source>تكبير خط النص</source>
        <translation>Larger text</translation>
    </message>
    <message>
        <source>تصغير خط النص</source>
        <translation>Smaller text</translation>
    </message>
    <message>
        <source>%1٪</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>جارٍ التحميل…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>هذه البطاقة غير متاحة بعد</source>
        <translation>This card is not available yet</translation>
    </message>
    <message>
        <source>أدوات الآية</source>
        <translation>Ayah tools</translation>
    </message>
    <message>
        <source>التفسير</source>
        <translation>Tafsir</translation>
    </message>
    <message>
        <source>لا توجد آيات متشابهة مسجّلة لهذه الآية.</source>
        <translation>No similar ayahs are recorded for this ayah.</translation>
    </message>
    <message>
        <source>التنزيلات</source>
        <translation>Tanzilat</translation>
    </message>
    <message>
        <source>المصدر: التنزيلات المتوارثة عن مشايخ ليبيا في تحفيظ القرآن</source>
        <translation>Source: the tanzilat handed down from Libya&apos;s sheikhs of Quran memorisation</translation>
    </message>
    <message>
        <source>جُمَل قد تتشابه على الحافظ</source>
        <translation>Phrases a hafiz may confuse</translation>
    </message>
    <message>
        <source>المصدر: قائمة المتشابهات المنشورة للحفّاظ، وليست حصرًا</source>
        <translation>Source: the published list of similar ayahs for memorisers; not complete</translation>
    </message>
    <message>
        <source>ضبط المواضع</source>
        <translation>Marking the places</translation>
    </message>
    <message>
        <source>المصدر: الموسوعة القرآنية، متشابهات القرآن</source>
        <translation>Source: The Quranic Encyclopedia, similar ayahs of the Quran</translation>
    </message>
    <message>
        <source>لا يوجد سبب نزول محدد لهذه الآية</source>
        <translation>No specific occasion of revelation for this ayah</translation>
    </message>
    <message>
        <source>لا تتوفر وقفات لهذه الآية في قاعدة البيانات</source>
        <translation>No reflections for this ayah in the database</translation>
    </message>
    <message>
        <source>لا تتوفر مواضيع مُصنَّفة لهذه الآية في قاعدة البيانات</source>
        <translation>No classified topics for this ayah in the database</translation>
    </message>
    <message>
        <source>لا آيات أخرى في هذا الموضوع</source>
        <translation>No other ayahs on this topic</translation>
    </message>
    <message>
        <source>آيات الموضوع: %1</source>
        <translation>Ayahs on the topic: %1</translation>
    </message>
    <message>
        <source>جارٍ التحميل</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>نسخ</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>اختيار الترجمة</source>
        <translation>Choose the translation</translation>
    </message>
    <message>
        <source>تم نسخ الترجمة</source>
        <translation>Translation copied</translation>
    </message>
    <message>
        <source>الترجمة</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>المتشابهات</source>
        <translation>Similar ayahs</translation>
    </message>
    <message>
        <source>المتشابهات (%1)</source>
        <translation>Similar ayahs (%1)</translation>
    </message>
    <message>
        <source>تم نسخ المتشابهات</source>
        <translation>Similar ayahs copied</translation>
    </message>
    <message>
        <source>تم نسخ سبب النزول</source>
        <translation>Occasion of revelation copied</translation>
    </message>
    <message>
        <source>أسباب النزول</source>
        <translation>Occasions of revelation</translation>
    </message>
    <message>
        <source>وقفات</source>
        <translation>Reflections</translation>
    </message>
    <message>
        <source>موضوع الآية</source>
        <translation>The ayah&apos;s topic</translation>
    </message>
    <message>
        <source>لا توجد ترجمة لهذه الآية.</source>
        <translation>No translation for this ayah.</translation>
    </message>
    <message>
        <source>الموسوعة القرآنية</source>
        <translation>The Quranic Encyclopedia</translation>
    </message>
    <message>
        <source>ملاحظة: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>أضف ملاحظاتك حول هذه الآية...</source>
        <translation>Add your notes on this ayah...</translation>
    </message>
    <message>
        <source>تُحفظ الملاحظة تلقائيًا</source>
        <translation>The note is saved by itself</translation>
    </message>
    <message>
        <source>كتاب التفسير: %1</source>
        <translation>Tafsir book: %1</translation>
    </message>
    <message>
        <source>من مقاصد السورة</source>
        <translation>Among the aims of the surah</translation>
    </message>
    <message>
        <source>من فوائد الآيات</source>
        <translation>Among the lessons of the ayahs</translation>
    </message>
    <message>
        <source>المقطع الموضوعي: الآية %1</source>
        <translation>Thematic passage: ayah %1</translation>
    </message>
    <message>
        <source>المقطع الموضوعي: الآيات %1‥%2</source>
        <translation>Thematic passage: ayahs %1‥%2</translation>
    </message>
    <message>
        <source>لا يتوفر تفسير لهذه الآية في الكتاب المحدد.</source>
        <translation>No tafsir for this ayah in the chosen book.</translation>
    </message>
    <message>
        <source>التفسير الكامل غير متاح الآن</source>
        <translation>The full tafsir is not available now</translation>
    </message>
    <message>
        <source>عرض التفسير تحت كل آية</source>
        <translation>Show the tafsir under each ayah</translation>
    </message>
    <message>
        <source>نسخ التفسير</source>
        <translation>Copy the tafsir</translation>
    </message>
    <message>
        <source>تم نسخ التفسير</source>
        <translation>Tafsir copied</translation>
    </message>
    <message>
        <source>لم تُحفظ الملاحظة على القرص بعد؛ تبقى ما دام البرنامج مفتوحًا وتُحفظ حين يقبلها القرص</source>
        <translation>The note is not on the disk yet; it stays while the program is open and is saved when the disk takes it</translation>
    </message>
    <message>
        <source>تتسع الملاحظة لـ %1 حرف، فتُرك ما زاد من اللصق</source>
        <translation>A note holds %1 characters; the rest of the paste was left out</translation>
    </message>
    <message>
        <source>فتح التفسير الكامل لهذه الآية في القارئ</source>
        <translation>Open the full tafsir of this ayah in the reader</translation>
    </message>
    <message>
        <source>لا يوجد كتاب تفسير متاح</source>
        <translation>No tafsir book is available</translation>
    </message>
</context>
<context>
    <name>AyahTrayHost</name>
    <message>
        <source>المقطع لا يمتد بين سورتين</source>
        <translation>A passage cannot run across two surahs</translation>
    </message>
    <message>
        <source>تحديد عدة آيات في الخط الكبير</source>
        <translation>Selecting several ayahs in large print</translation>
    </message>
    <message>
        <source>تم نسخ الآية</source>
        <translation>Ayah copied</translation>
    </message>
    <message>
        <source>تم إزالة العلامة</source>
        <translation>Bookmark removed</translation>
    </message>
    <message>
        <source>تم حفظ العلامة</source>
        <translation>Bookmark saved</translation>
    </message>
    <message>
        <source>تم حفظ العلامة، وحُفظت صفحتها</source>
        <translation>Bookmark saved, and its page saved too</translation>
    </message>
    <message>
        <source>اختر آخر آية في المقطع</source>
        <translation>Choose the last ayah of the passage</translation>
    </message>
    <message>
        <source>تم نسخ المقطع</source>
        <translation>Passage copied</translation>
    </message>
</context>
<context>
    <name>BookReaderScreen</name>
    <message>
        <source>إنهاء البحث</source>
        <translation>End search</translation>
    </message>
    <message>
        <source>بحث</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>محفوظات التفسير</source>
        <translation>Tafsir bookmarks</translation>
    </message>
    <message>
        <source>إعدادات القراءة والوصول</source>
        <translation>Reading and accessibility</translation>
    </message>
    <message>
        <source>تعذّر فتح الكتاب</source>
        <translation>The book could not be opened</translation>
    </message>
    <message>
        <source>الفهرس</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>تعذّر تحميل التفسير. أعد فتح التطبيق بعد اكتمال التحديث.</source>
        <translation>The tafsir could not be loaded. Open the app again once the update is complete.</translation>
    </message>
    <message>
        <source>لا يحوي هذا التفسير نصوصاً بعد.</source>
        <translation>This tafsir holds no texts yet.</translation>
    </message>
</context>
<context>
    <name>BookReaderSheets</name>
    <message>
        <source>مضغوط</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>مريح</source>
        <translation>Roomy</translation>
    </message>
    <message>
        <source>عادي</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>فهرس الكتاب</source>
        <translation>Book contents</translation>
    </message>
    <message>
        <source>ابحث في الفهرس أو رقم الصفحة...</source>
        <translation>Search the contents or a page number...</translation>
    </message>
    <message>
        <source>لا توجد فصول مطابقة</source>
        <translation>No matching chapters</translation>
    </message>
    <message>
        <source>لا توجد صفحات مطابقة</source>
        <translation>No matching pages</translation>
    </message>
    <message>
        <source>الفصول</source>
        <translation>Chapters</translation>
    </message>
    <message>
        <source>الصفحات</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>بحث في الكتاب</source>
        <translation>Search the book</translation>
    </message>
    <message>
        <source>ابحث داخل النص...</source>
        <translation>Search in the text...</translation>
    </message>
    <message>
        <source>ابدأ بكتابة كلمة</source>
        <translation>Start typing a word</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>ابحث في متن الكتاب وعناوينه.</source>
        <translation>Search the book&apos;s text and headings.</translation>
    </message>
    <message>
        <source>جرّب كلمة أخرى أو جزءاً أقصر من العبارة.</source>
        <translation>Try another word or a shorter part of the phrase.</translation>
    </message>
    <message>
        <source>تصغير</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>تكبير</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>إعدادات القراءة</source>
        <translation>Reading settings</translation>
    </message>
    <message>
        <source>حجم النص</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>تباعد السطور</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>محاذاة مضبوطة للنص</source>
        <translation>Justified text</translation>
    </message>
    <message>
        <source>أوقفها إذا كانت المسافات بين الكلمات متعبة للقراءة.</source>
        <translation>Turn it off if the spaces between words tire your reading.</translation>
    </message>
    <message>
        <source>إظهار علامات الصفحات</source>
        <translation>Show page marks</translation>
    </message>
    <message>
        <source>تبقى الصفحات متاحة في الفهرس حتى عند إخفاء العلامات.</source>
        <translation>The pages stay in the contents even when the marks are hidden.</translation>
    </message>
    <message>
        <source>إعادة الضبط</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>تم</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>BottomBarQuranPlayer</name>
    <message>
        <source>القارئ</source>
        <translation>Reciter</translation>
    </message>
    <message>
        <source>الآية %1</source>
        <translation>Ayah %1</translation>
    </message>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>مشغل التلاوة</source>
        <translation>Recitation player</translation>
    </message>
    <message>
        <source>جاري فتح التلاوة</source>
        <translation>Opening the recitation</translation>
    </message>
    <message>
        <source>انقطع الاتصال · يعيد المحاولة</source>
        <translation>Connection lost · retrying</translation>
    </message>
    <message>
        <source>جاري تجهيز الصوت</source>
        <translation>Preparing the audio</translation>
    </message>
    <message>
        <source>تعذر التشغيل</source>
        <translation>Could not play</translation>
    </message>
    <message>
        <source>متوقف مؤقتاً</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>فاصل قبل التكرار</source>
        <translation>Pause before repeating</translation>
    </message>
    <message>
        <source>جاري التنزيل %1%</source>
        <translation>Downloading %1%</translation>
    </message>
    <message>
        <source>دون متابعة الآيات</source>
        <translation>Without following the ayahs</translation>
    </message>
</context>
<context>
    <name>BrowseMaterial</name>
    <message>
        <source>ترجمة آيات القرآن الكريم</source>
        <translation>Translation of the ayahs of the Holy Quran</translation>
    </message>
    <message>
        <source>إعراب الآية كلمةً كلمة · من ثلاثة كتب في إعراب القرآن</source>
        <translation>The ayah&apos;s i&apos;rab word by word · from three books on the i&apos;rab of the Quran</translation>
    </message>
    <message>
        <source>شرح كل كلمة من كتب ألفاظ القرآن</source>
        <translation>An explanation of each word from books on the Quran&apos;s vocabulary</translation>
    </message>
    <message>
        <source>ما أشكل من إعراب الآيات، من كتابين في مشكل الإعراب</source>
        <translation>What is difficult in the ayahs&apos; i&apos;rab, from two books on difficult i&apos;rab</translation>
    </message>
    <message>
        <source>ملاحظات بلاغية على الآيات</source>
        <translation>Rhetorical notes on the ayahs</translation>
    </message>
    <message>
        <source>تصنيف موضوعي للآيات</source>
        <translation>The ayahs sorted by topic</translation>
    </message>
    <message>
        <source>تأملات وتدبّرات من أهل العلم</source>
        <translation>Reflections and insights from scholars</translation>
    </message>
    <message>
        <source>اختلافات القراءات العشر</source>
        <translation>The differences of the ten qira&apos;at</translation>
    </message>
    <message>
        <source>سياق نزول الآيات</source>
        <translation>The context in which the ayahs were revealed</translation>
    </message>
    <message>
        <source>آيات تشتبه على الحفاظ</source>
        <translation>Ayahs memorisers confuse</translation>
    </message>
    <message>
        <source>الترجمة</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>كتب الإعراب</source>
        <translation>Books of i&apos;rab</translation>
    </message>
    <message>
        <source>كتب الغريب</source>
        <translation>Books of rare words</translation>
    </message>
    <message>
        <source>كتب مشكل الإعراب</source>
        <translation>Books of difficult i&apos;rab</translation>
    </message>
    <message>
        <source>الملاحظات البلاغية</source>
        <translation>Rhetorical notes</translation>
    </message>
    <message>
        <source>مواضيع الآيات</source>
        <translation>Ayah topics</translation>
    </message>
    <message>
        <source>الوقفات</source>
        <translation>Reflections</translation>
    </message>
    <message>
        <source>القراءات</source>
        <translation>Qira&apos;at</translation>
    </message>
    <message>
        <source>أسباب النزول</source>
        <translation>Occasions of revelation</translation>
    </message>
    <message>
        <source>قائمة المتشابهات</source>
        <translation>List of similar ayahs</translation>
    </message>
    <message>
        <source>%1 غير مثبّتة على هذا الجهاز.</source>
        <translation>%1 are not installed on this device.</translation>
    </message>
</context>
<context>
    <name>CalendarScreen</name>
    <message>
        <source>اليوم</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>المناسبات</source>
        <translation>Occasions</translation>
    </message>
    <message>
        <source>الهجري</source>
        <translation>Hijri</translation>
    </message>
    <message>
        <source>الميلادي</source>
        <translation>Gregorian</translation>
    </message>
    <message>
        <source>الشهر السابق</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>الشهر التالي</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>مواقيت الصلاة</source>
        <translation>Prayer times</translation>
    </message>
    <message>
        <source> هـ</source>
        <translation> AH</translation>
    </message>
    <message>
        <source>لا توجد بيانات</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>التاريخ</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>الفجر</source>
        <translation>Fajr</translation>
    </message>
    <message>
        <source>الشروق</source>
        <translation>Sunrise</translation>
    </message>
    <message>
        <source>الظهر</source>
        <translation>Dhuhr</translation>
    </message>
    <message>
        <source>العصر</source>
        <translation>Asr</translation>
    </message>
    <message>
        <source>المغرب</source>
        <translation>Maghrib</translation>
    </message>
    <message>
        <source>العشاء</source>
        <translation>Isha</translation>
    </message>
    <message>
        <source>التوقيت الدقيق يعتمد على تحري الهلال</source>
        <translation>The exact timing depends on sighting the new moon</translation>
    </message>
    <message numerus="yes">
        <source>متبقي %n يوم</source>
        <translation>
            <numerusform>%n day left</numerusform>
            <numerusform>%n days left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>مضى %n يوم</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>مضى %n شهر</source>
        <translation>
            <numerusform>%n month ago</numerusform>
            <numerusform>%n months ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CardSheets</name>
    <message>
        <source>مكية</source>
        <translation>Makki</translation>
    </message>
    <message>
        <source>مدنية</source>
        <translation>Madani</translation>
    </message>
    <message>
        <source>الجزء %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>ص %1</source>
        <translation>p. %1</translation>
    </message>
    <message>
        <source>موضع سجدة</source>
        <translation>Place of sajdah</translation>
    </message>
    <message>
        <source>الحزب %1</source>
        <translation>Hizb %1</translation>
    </message>
    <message>
        <source>بداية الحزب %1</source>
        <translation>Start of hizb %1</translation>
    </message>
    <message>
        <source>ربع الحزب %1</source>
        <translation>Quarter of hizb %1</translation>
    </message>
    <message>
        <source>نصف الحزب %1</source>
        <translation>Half of hizb %1</translation>
    </message>
    <message>
        <source>ثلاثة أرباع الحزب %1</source>
        <translation>Three quarters of hizb %1</translation>
    </message>
    <message>
        <source>الثمن %1 من الحزب %2</source>
        <translation>Thumn %1 of hizb %2</translation>
    </message>
    <message>
        <source>%1 من %2 في الحزب · %3</source>
        <translation>%1 of %2 in the hizb · %3</translation>
    </message>
    <message>
        <source>النصف الأول من الجزء</source>
        <translation>First half of the juz</translation>
    </message>
    <message>
        <source>النصف الثاني من الجزء</source>
        <translation>Second half of the juz</translation>
    </message>
    <message>
        <source>تشغيل السورة</source>
        <translation>Play the surah</translation>
    </message>
    <message>
        <source>التفسير</source>
        <translation>Tafsir</translation>
    </message>
    <message>
        <source>تصدير السورة</source>
        <translation>Export the surah</translation>
    </message>
    <message>
        <source>الثمن %1 من %2</source>
        <translation>Thumn %1 of %2</translation>
    </message>
    <message>
        <source>وفيه سجدة</source>
        <translation>With a sajdah</translation>
    </message>
    <message>
        <source>%1، %2 من %3</source>
        <translation>%1, %2 of %3</translation>
    </message>
    <message>
        <source>يبدأ عند</source>
        <translation>Starts at</translation>
    </message>
    <message>
        <source>السجدة عند</source>
        <translation>The sajdah is at</translation>
    </message>
    <message>
        <source>استمع من أول الثمن</source>
        <translation>Listen from the start of the thumn</translation>
    </message>
    <message>
        <source>استمع من هذه الآية</source>
        <translation>Listen from this ayah</translation>
    </message>
    <message>
        <source>الثمن السابق</source>
        <translation>Previous thumn</translation>
    </message>
    <message>
        <source>الثمن التالي</source>
        <translation>Next thumn</translation>
    </message>
    <message numerus="yes">
        <source>%n آية</source>
        <translation>
            <numerusform>%n ayah</numerusform>
            <numerusform>%n ayahs</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CityPickerFlow</name>
    <message>
        <source>تعذر تحميل المدن الليبية. أعد المحاولة بعد قليل.</source>
        <translation>The Libyan cities could not be loaded. Try again in a little while.</translation>
    </message>
    <message>
        <source>تعذر تحديد الموقع. تأكد من منح إذن الموقع ثم حاول مرة أخرى.</source>
        <translation>Your location could not be found. Make sure location permission is given, then try again.</translation>
    </message>
    <message>
        <source>تحديد تلقائي بالموقع</source>
        <translation>Automatic, by location</translation>
    </message>
    <message>
        <source>اختيار يدوي داخل ليبيا</source>
        <translation>Choose by hand, inside Libya</translation>
    </message>
    <message>
        <source>اختيار يدوي خارج ليبيا</source>
        <translation>Choose by hand, outside Libya</translation>
    </message>
    <message>
        <source>يكشف موقعك ويعتمد أقرب مدينة، ويعيد الكشف حين تعود إلى التطبيق.</source>
        <translation>Finds your location and takes the nearest city, and finds it again when you come back to the app.</translation>
    </message>
    <message>
        <source>للمدن الليبية، وتُحسب مواقيتها من موقع المدينة المختارة.</source>
        <translation>For Libyan cities; their times are worked out from the chosen city&apos;s location.</translation>
    </message>
    <message>
        <source>اختر مدينة خارج ليبيا وحدد معها طريقة الحساب المفضلة.</source>
        <translation>Choose a city outside Libya and set your preferred calculation method with it.</translation>
    </message>
    <message>
        <source>%1 مدينة ليبية</source>
        <translation>%1 Libyan cities</translation>
    </message>
    <message>
        <source>جارٍ تحديد المدينة</source>
        <translation>Finding the city</translation>
    </message>
    <message>
        <source>بعد تأكيد المسار المناسب لك سيعتمد التطبيق هذه المدينة مباشرة في المواقيت والتنبيهات.</source>
        <translation>Once you confirm the way that suits you, the app takes this city straight away for prayer times and reminders.</translation>
    </message>
    <message>
        <source>المدينة: %1. طريقة الحساب: %2.</source>
        <translation>City: %1. Calculation method: %2.</translation>
    </message>
    <message>
        <source>تُحسب مواقيت ليبيا من موقع المدينة المختارة.</source>
        <translation>Libya&apos;s times are worked out from the chosen city&apos;s location.</translation>
    </message>
    <message>
        <source>الموقع يحدد أقرب مدينة تلقائياً. المدينة الحالية: %1.</source>
        <translation>Location finds the nearest city automatically. Current city: %1.</translation>
    </message>
    <message>
        <source>الموقع يحدد أقرب مدينة تلقائياً. المدينة الحالية: %1. طريقة الحساب: %2.</source>
        <translation>Location finds the nearest city automatically. Current city: %1. Calculation method: %2.</translation>
    </message>
</context>
<context>
    <name>CityPickerParts</name>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>CityPickerScreen</name>
    <message>
        <source>اختر المسار الأنسب لك: تلقائي بالموقع، يدوي داخل ليبيا، أو يدوي خارج ليبيا مع طريقة الحساب المفضلة.</source>
        <translation>Choose the way that suits you best: automatic by location, by hand inside Libya, or by hand outside Libya with your preferred calculation method.</translation>
    </message>
    <message>
        <source>الإعداد الحالي</source>
        <translation>Current setting</translation>
    </message>
    <message>
        <source>كيف تريد ضبط المدينة؟</source>
        <translation>How do you want to set the city?</translation>
    </message>
    <message>
        <source>المستخدم الآن</source>
        <translation>In use now</translation>
    </message>
    <message>
        <source>المدينة التي سيُعتمد عليها</source>
        <translation>The city that will be used</translation>
    </message>
    <message>
        <source>التحديد التلقائي</source>
        <translation>Automatic detection</translation>
    </message>
    <message>
        <source>هذا المسار مناسب إذا أردت أن يقترح التطبيق أقرب مدينة اعتماداً على موقعك الحالي بدل الاختيار اليدوي.</source>
        <translation>This way suits you if you want the app to suggest the nearest city from your current location instead of choosing by hand.</translation>
    </message>
    <message>
        <source>ابحث عن مدينة ليبية...</source>
        <translation>Search for a Libyan city...</translation>
    </message>
    <message>
        <source>اختصارات سريعة</source>
        <translation>Quick shortcuts</translation>
    </message>
    <message>
        <source>مدن ليبيا</source>
        <translation>Libyan cities</translation>
    </message>
    <message>
        <source>المواقيت داخل ليبيا تُحسب من موقع المدينة المختارة، لذلك يكفي اختيار المدينة المناسبة.</source>
        <translation>Times inside Libya are worked out from the chosen city&apos;s location, so choosing the right city is enough.</translation>
    </message>
    <message>
        <source>ابحث عن مدينة أو رمز بلد...</source>
        <translation>Search for a city or a country code...</translation>
    </message>
    <message>
        <source>اقتراحات سريعة</source>
        <translation>Quick suggestions</translation>
    </message>
    <message>
        <source>مدن خارج ليبيا</source>
        <translation>Cities outside Libya</translation>
    </message>
    <message>
        <source>هنا تختار المدينة يدوياً مع طريقة الحساب المفضلة لديك، حتى يبقى الإعداد الخارجي واضحاً ومتكاملاً في مكان واحد.</source>
        <translation>Here you choose the city by hand with your preferred calculation method, so the setting for abroad stays clear and complete in one place.</translation>
    </message>
    <message>
        <source>اختيار المدينة</source>
        <translation>Choose city</translation>
    </message>
    <message>
        <source>طريقة الحساب المفضلة</source>
        <translation>Preferred calculation method</translation>
    </message>
    <message>
        <source>هذا الإعداد يُحفظ مع مسار المدن خارج ليبيا حتى تبقى تفضيلاتك الخارجية منظمة وواضحة.</source>
        <translation>This setting is kept with the cities outside Libya, so your preferences for abroad stay tidy and clear.</translation>
    </message>
    <message>
        <source>المعتمدة الآن</source>
        <translation>In use now</translation>
    </message>
    <message>
        <source>سيتم استخدام أقرب مدينة بعد اكتشاف موقعك.</source>
        <translation>The nearest city will be used once your location is found.</translation>
    </message>
    <message>
        <source>جارٍ تحديد الموقع...</source>
        <translation>Finding your location...</translation>
    </message>
    <message>
        <source>اكتشف أقرب مدينة الآن</source>
        <translation>Find the nearest city now</translation>
    </message>
    <message>
        <source>كل المدن المتاحة</source>
        <translation>All available cities</translation>
    </message>
    <message>
        <source>نتائج البحث</source>
        <translation>Search results</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>جرّب كتابة اسم المدينة بشكل أقرب أو استخدم أحد الاختصارات السريعة.</source>
        <translation>Try writing the city&apos;s name more closely, or use one of the quick shortcuts.</translation>
    </message>
    <message>
        <source>ابدأ البحث</source>
        <translation>Start searching</translation>
    </message>
    <message>
        <source>يمكنك كتابة اسم المدينة بالعربية أو استخدام رمز البلد مثل EG و TR و SA.</source>
        <translation>You can write the city&apos;s name in Arabic or use a country code such as EG, TR and SA.</translation>
    </message>
    <message>
        <source>اختر طريقة الحساب ثم ابحث</source>
        <translation>Choose the calculation method, then search</translation>
    </message>
    <message>
        <source>الطريقة المحددة الآن هي %1. بعد ذلك ابحث عن المدينة الخارجية المناسبة لك.</source>
        <translation>The method chosen now is %1. Then search for the city abroad that suits you.</translation>
    </message>
    <message>
        <source>جرّب اسم المدينة بالعربية أو رمز البلد مباشرةً مثل EG أو TR أو SA.</source>
        <translation>Try the city&apos;s name in Arabic or the country code directly, such as EG, TR or SA.</translation>
    </message>
</context>
<context>
    <name>CompassDial</name>
    <message>
        <source>شمال</source>
        <translation>N</translation>
    </message>
    <message>
        <source>شرق</source>
        <translation>E</translation>
    </message>
    <message>
        <source>جنوب</source>
        <translation>S</translation>
    </message>
    <message>
        <source>غرب</source>
        <translation>W</translation>
    </message>
</context>
<context>
    <name>CorpusScreens</name>
    <message>
        <source>جذور القرآن</source>
        <translation>Roots of the Quran</translation>
    </message>
    <message>
        <source>معجم المواد اللغوية في القرآن: كل جذر وما تفرّع عنه من ألفاظ، ومواضع وروده.</source>
        <translation>A dictionary of the Quran&apos;s word roots: each root, the words that branch from it, and where they occur.</translation>
    </message>
    <message>
        <source>أعلام القرآن</source>
        <translation>Proper names of the Quran</translation>
    </message>
    <message>
        <source>الأسماء الأعلام الواردة في المصحف: الأنبياء والأقوام والأماكن، ومواضع ورودها.</source>
        <translation>The proper names in the mushaf: prophets, peoples and places, and where they occur.</translation>
    </message>
    <message>
        <source>تعذّر العثور على هذا العَلَم.</source>
        <translation>This name could not be found.</translation>
    </message>
    <message>
        <source>قواعد النحو</source>
        <translation>Grammar rules</translation>
    </message>
    <message>
        <source>أبواب النحو مشروحة بشواهدها من كتاب الله، مستخرجة من إعراب المصحف كلمةً كلمة.</source>
        <translation>The chapters of grammar explained with their examples from the Book of Allah, drawn from the word-by-word i&apos;rab of the mushaf.</translation>
    </message>
    <message>
        <source>الشواهد في المصحف: %1</source>
        <translation>Examples in the mushaf: %1</translation>
    </message>
    <message>
        <source>جذر «%1»</source>
        <translation>Root “%1”</translation>
    </message>
    <message>
        <source>ورد في %1 · %2 · %3</source>
        <translation>Occurs in %1 · %2 · %3</translation>
    </message>
    <message>
        <source>ورد في %1</source>
        <translation>Occurs in %1</translation>
    </message>
</context>
<context>
    <name>CorpusWidgets</name>
    <message>
        <source>المدوّنة القرآنية غير مثبّتة على هذا الجهاز</source>
        <translation>The Quranic corpus is not installed on this device</translation>
    </message>
    <message>
        <source>تعذّر فتح المدوّنة القرآنية</source>
        <translation>The Quranic corpus could not be opened</translation>
    </message>
</context>
<context>
    <name>CreateKhatmaScreen</name>
    <message>
        <source>أضف ختمة جديدة</source>
        <translation>Add a new khatma</translation>
    </message>
    <message>
        <source>اسم الختمة</source>
        <translation>Khatma name</translation>
    </message>
    <message>
        <source>أدخل اسم الختمة</source>
        <translation>Enter the khatma&apos;s name</translation>
    </message>
    <message>
        <source>ماذا ستختم؟</source>
        <translation>What will you complete?</translation>
    </message>
    <message>
        <source>كم تقرأ كل يوم؟</source>
        <translation>How much do you read each day?</translation>
    </message>
    <message>
        <source>مقدار يومي</source>
        <translation>A daily amount</translation>
    </message>
    <message>
        <source>أختم في مدة</source>
        <translation>Finish in a set time</translation>
    </message>
    <message>
        <source>ختمات خاصة</source>
        <translation>Special khatmas</translation>
    </message>
    <message>
        <source>كل يوم</source>
        <translation>Each day</translation>
    </message>
    <message>
        <source>أختم في</source>
        <translation>Finish in</translation>
    </message>
    <message>
        <source>يوم أقل</source>
        <translation>One day less</translation>
    </message>
    <message>
        <source>يوم أكثر</source>
        <translation>One day more</translation>
    </message>
    <message>
        <source>فلا ينقطع ورد في وسط موضع</source>
        <translation>So no wird stops in the middle of a section</translation>
    </message>
    <message>
        <source>لا تتوفر أقسام الأجزاء والأحزاب في المصحف المثبت؛ اختر الآيات أو الصفحات أو مدة للختم.</source>
        <translation>The juz and hizb divisions are not available in the installed mushaf; choose ayahs, pages or a length of time to finish in.</translation>
    </message>
    <message>
        <source>أبدأ اليوم</source>
        <translation>Start today</translation>
    </message>
    <message>
        <source>أبدأ غدًا</source>
        <translation>Start tomorrow</translation>
    </message>
    <message>
        <source>ختمة مستمرة</source>
        <translation>Continuous khatma</translation>
    </message>
    <message>
        <source>إذا أتممتها بدأت من أولها في اليوم التالي</source>
        <translation>When you finish it, it starts again from the beginning the next day</translation>
    </message>
    <message>
        <source>ابدأ الختمة</source>
        <translation>Start the khatma</translation>
    </message>
    <message>
        <source>%1 أقل</source>
        <translation>%1 less</translation>
    </message>
    <message>
        <source>%1 أكثر</source>
        <translation>%1 more</translation>
    </message>
    <message>
        <source>اجعل الأوراد تنتهي عند %1</source>
        <translation>Make each wird end at a %1</translation>
    </message>
</context>
<context>
    <name>CurrentSurahAudioPanel</name>
    <message>
        <source>جاري التنزيل %1%</source>
        <translation>Downloading %1%</translation>
    </message>
    <message>
        <source>نسخة محفوظة أقدم · دون تتبع الآيات</source>
        <translation>An older saved copy · without following the ayahs</translation>
    </message>
    <message>
        <source>تشغيل من الجهاز</source>
        <translation>Playing from the device</translation>
    </message>
    <message>
        <source>تشغيل بالبث المباشر</source>
        <translation>Playing by streaming</translation>
    </message>
    <message>
        <source>محفوظة على الجهاز</source>
        <translation>Saved on the device</translation>
    </message>
    <message>
        <source>غير محفوظة</source>
        <translation>Not saved</translation>
    </message>
    <message>
        <source>غير محفوظة · يمكن البث</source>
        <translation>Not saved · can be streamed</translation>
    </message>
    <message>
        <source>التنزيل يحتاج إصلاحاً</source>
        <translation>The download needs repairing</translation>
    </message>
    <message>
        <source>تحديث متاح · تسجيل أحدث لهذه السورة</source>
        <translation>Update available · a newer recording of this surah</translation>
    </message>
    <message>
        <source>آية بآية جاهزة</source>
        <translation>Ayah by ayah ready</translation>
    </message>
    <message>
        <source>تحتاج توقيتات الآيات للتكرار</source>
        <translation>Repeating needs the ayah timings</translation>
    </message>
    <message>
        <source>تشغيل سورة فقط</source>
        <translation>Whole-surah playback only</translation>
    </message>
    <message>
        <source>تحميل</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>القارئ</source>
        <translation>Reciter</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>إصلاح</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>إيقاف مؤقت</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>تشغيل السورة</source>
        <translation>Play the surah</translation>
    </message>
</context>
<context>
    <name>CustomNotificationsScreen</name>
    <message>
        <source>تعديل الإشعار</source>
        <translation>Edit the notification</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>إضافة إشعار</source>
        <translation>Add a notification</translation>
    </message>
    <message>
        <source>لا توجد إشعارات مخصصة</source>
        <translation>No custom notifications</translation>
    </message>
    <message>
        <source>أضف تنبيهاتك الخاصة للأذكار، الصيام، أو أي طاعة أخرى.</source>
        <translation>Add your own reminders for adhkar, fasting or any other act of worship.</translation>
    </message>
    <message>
        <source>العنوان</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>مثال: تذكير الصيام</source>
        <translation>For example: Fasting reminder</translation>
    </message>
    <message>
        <source>النص</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>اكتب نص الإشعار الذي سيظهر</source>
        <translation>Write the notification text that will show</translation>
    </message>
    <message>
        <source>الأيام (اتركه فارغاً للتنبيه اليومي)</source>
        <translation>Days (leave empty for a daily reminder)</translation>
    </message>
    <message>
        <source>حفظ الإشعار</source>
        <translation>Save the notification</translation>
    </message>
    <message>
        <source>وقت التنبيه</source>
        <translation>Reminder time</translation>
    </message>
    <message>
        <source>إضافة إشعار آخر</source>
        <translation>Add another notification</translation>
    </message>
    <message>
        <source>إشعارات مخصصة</source>
        <translation>Custom notifications</translation>
    </message>
</context>
<context>
    <name>DesktopSidebar</name>
    <message>
        <source>أذكار الصباح</source>
        <translation>Morning adhkar</translation>
    </message>
    <message>
        <source>أذكار المساء</source>
        <translation>Evening adhkar</translation>
    </message>
    <message>
        <source>أذكار بعد الصلاة</source>
        <translation>After-prayer adhkar</translation>
    </message>
    <message>
        <source>أذكار النوم</source>
        <translation>Sleep adhkar</translation>
    </message>
    <message>
        <source>أذكار الاستيقاظ</source>
        <translation>Waking-up adhkar</translation>
    </message>
    <message>
        <source>المسبحة</source>
        <translation>Tasbih</translation>
    </message>
    <message>
        <source>القبلة</source>
        <translation>Qibla</translation>
    </message>
    <message>
        <source>المساجد القريبة</source>
        <translation>Nearby mosques</translation>
    </message>
    <message>
        <source>حاسبة الزكاة</source>
        <translation>Zakat calculator</translation>
    </message>
    <message>
        <source>الأسماء الحسنى</source>
        <translation>Names of Allah</translation>
    </message>
    <message>
        <source>إظهار الأسماء</source>
        <translation>Show the names</translation>
    </message>
    <message>
        <source>إخفاء الأسماء</source>
        <translation>Hide the names</translation>
    </message>
</context>
<context>
    <name>DhikrCards</name>
    <message>
        <source>مشاركة النص</source>
        <translation>Share the text</translation>
    </message>
    <message>
        <source>مشاركة صورة</source>
        <translation>Share a picture</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>النص مع مرجعه</source>
        <translation>The text with its reference</translation>
    </message>
    <message>
        <source>على خلفية تختارها</source>
        <translation>On a background you choose</translation>
    </message>
</context>
<context>
    <name>ExternalLink</name>
    <message>
        <source>لا يوجد على هذا الحاسوب برنامج يفتح هذا الرابط</source>
        <translation>No program on this computer opens this link</translation>
    </message>
</context>
<context>
    <name>Fahras</name>
    <message>
        <source>بحث في أسماء السور</source>
        <translation>Search the surah names</translation>
    </message>
    <message>
        <source>بحث في النقزات</source>
        <translation>Search the naqzas</translation>
    </message>
    <message>
        <source>بحث في الأجزاء</source>
        <translation>Search the juz</translation>
    </message>
    <message>
        <source>بحث في الأحزاب</source>
        <translation>Search the hizbs</translation>
    </message>
    <message>
        <source>بحث في الأثمان</source>
        <translation>Search the thumns</translation>
    </message>
    <message>
        <source>لا توجد سور للعرض</source>
        <translation>No surahs to show</translation>
    </message>
    <message>
        <source>لا توجد نقزات للعرض</source>
        <translation>No naqzas to show</translation>
    </message>
    <message>
        <source>لا توجد أجزاء للعرض</source>
        <translation>No juz to show</translation>
    </message>
    <message>
        <source>لا توجد أحزاب للعرض</source>
        <translation>No hizbs to show</translation>
    </message>
    <message>
        <source>لا توجد أثمان للعرض</source>
        <translation>No thumns to show</translation>
    </message>
    <message>
        <source>تعذّر العثور على بداية هذه السورة في خريطة المصحف الليبي.</source>
        <translation>The start of this surah could not be found in the Libyan mushaf map.</translation>
    </message>
    <message>
        <source>تعذّر فتح بداية هذه النقزة في المصحف الليبي.</source>
        <translation>The start of this naqza could not be opened in the Libyan mushaf.</translation>
    </message>
    <message>
        <source>تعذّر فتح بداية هذا الجزء في المصحف الليبي.</source>
        <translation>The start of this juz could not be opened in the Libyan mushaf.</translation>
    </message>
    <message>
        <source>تعذّر فتح بداية هذا الحزب في المصحف الليبي.</source>
        <translation>The start of this hizb could not be opened in the Libyan mushaf.</translation>
    </message>
    <message>
        <source>تعذّر فتح موضع هذا الثمن في المصحف الليبي.</source>
        <translation>The place of this thumn could not be opened in the Libyan mushaf.</translation>
    </message>
    <message>
        <source>تقسيم النقزات غير متوفر في هذه الطبعة من المصحف</source>
        <translation>The naqza division is not available in this edition of the mushaf</translation>
    </message>
    <message>
        <source>لا توجد نتائج مطابقة</source>
        <translation>No matching results</translation>
    </message>
    <message>
        <source>الصفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>الصفحة غير متاحة</source>
        <translation>Page not available</translation>
    </message>
    <message>
        <source>الصفحة ...</source>
        <translation>Page ...</translation>
    </message>
</context>
<context>
    <name>FahrasTiles</name>
    <message>
        <source>آية</source>
        <translation>ayahs</translation>
    </message>
    <message>
        <source>مكية</source>
        <translation>Makki</translation>
    </message>
    <message>
        <source>مدنية</source>
        <translation>Madani</translation>
    </message>
    <message>
        <source>سورة %1، %2، %3 آية</source>
        <translation>Surah %1, %2, %3 ayahs</translation>
    </message>
</context>
<context>
    <name>FeatureBrowseScreen</name>
    <message>
        <source>%1 آية · %2</source>
        <translation>%1 ayahs · %2</translation>
    </message>
    <message>
        <source>سورة %1، %2</source>
        <translation>Surah %1, %2</translation>
    </message>
    <message>
        <source>حجم الخط</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>ابحث بالآية أو رقمها...</source>
        <translation>Search by ayah or its number...</translation>
    </message>
    <message>
        <source>لا يتوفر محتوى</source>
        <translation>No content available</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>تصغير الخط</source>
        <translation>Smaller text</translation>
    </message>
    <message>
        <source>تكبير الخط</source>
        <translation>Larger text</translation>
    </message>
    <message>
        <source>ابحث بالسورة أو رقمها أو اسمها...</source>
        <translation>Search by surah, its number or its name...</translation>
    </message>
    <message numerus="yes">
        <source>%n نتيجة</source>
        <translation>
            <numerusform>%n result</numerusform>
            <numerusform>%n results</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FeedbackStrings</name>
    <message>
        <source>ما رأيك في التطبيق؟</source>
        <translation>What do you think of the app?</translation>
    </message>
    <message>
        <source>رأيك يهمّنا، ويساعدنا على تحسين التطبيق.</source>
        <translation>Your opinion matters to us and helps us improve the app.</translation>
    </message>
    <message>
        <source>أعجبني</source>
        <translation>I like it</translation>
    </message>
    <message>
        <source>عندي ملاحظة</source>
        <translation>I have a remark</translation>
    </message>
    <message>
        <source>لاحقًا</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>لا تسألني مجددًا</source>
        <translation>Don&apos;t ask me again</translation>
    </message>
    <message>
        <source>شكرًا لك</source>
        <translation>Thank you</translation>
    </message>
    <message>
        <source>يسعدنا أن التطبيق أعجبك.</source>
        <translation>We are glad you like the app.</translation>
    </message>
    <message>
        <source>حسنًا</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ForbiddenTimesSheet</name>
    <message>
        <source>من طلوع الفجر حتى ترتفع الشمس، نحو عشرين دقيقة بعد الشروق، إلا ركعتي الفجر.
قُبيل الظهر، حين تكون الشمس في وسط السماء: عشر دقائق قبل أذان الظهر.
من العصر حتى غروب الشمس.</source>
        <translation>From dawn until the sun has risen, about twenty minutes after sunrise, except the two rak&apos;ahs of Fajr.
Just before Dhuhr, when the sun is at its height: ten minutes before the Dhuhr adhan.
From Asr until sunset.</translation>
    </message>
    <message>
        <source>أوقات النهي</source>
        <translation>Forbidden times</translation>
    </message>
    <message>
        <source>أوقات يُنهى فيها عن صلاة التطوّع:</source>
        <translation>Times when voluntary prayer is forbidden:</translation>
    </message>
    <message>
        <source>ويقدّر العلماء ارتفاع الشمس بنحو ربع ساعة بعد الشروق، والعشرون أحوط. ومن نسي صلاة مفروضة صلّاها إذا ذكرها.</source>
        <translation>Scholars reckon the sun&apos;s rising at about a quarter of an hour after sunrise, and twenty minutes is the safer. Whoever forgot an obligatory prayer prays it when they remember it.</translation>
    </message>
    <message>
        <source>من الأدلّة</source>
        <translation>Some of the evidence</translation>
    </message>
</context>
<context>
    <name>GuideCard</name>
    <message>
        <source>%1 من %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>GuideOverlay</name>
    <message>
        <source>تخطّي الجولة</source>
        <translation>Skip the tour</translation>
    </message>
    <message>
        <source>تم</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>ابدأ الجولة</source>
        <translation>Start the tour</translation>
    </message>
    <message>
        <source>التالي</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>السابق</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>HadithCollectionsScreen</name>
    <message>
        <source>تعذّر تحميل المكتبة</source>
        <translation>The library could not be loaded</translation>
    </message>
    <message>
        <source>عرض الكل</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>أكمل القراءة</source>
        <translation>Continue reading</translation>
    </message>
    <message>
        <source>آخر موضع محفوظ</source>
        <translation>Last saved place</translation>
    </message>
    <message>
        <source>بحث</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>المحفوظات</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>المكتبة</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>%1 قادم قريباً</source>
        <translation>%1 is coming soon</translation>
    </message>
</context>
<context>
    <name>HadithDetailScreen</name>
    <message>
        <source>إعدادات قراءة الحديث</source>
        <translation>Hadith reading settings</translation>
    </message>
    <message>
        <source>حجم النص</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>تباعد السطور</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>إظهار معلومات الحديث</source>
        <translation>Show the hadith details</translation>
    </message>
    <message>
        <source>الراوي والباب والدرجة والتخريج.</source>
        <translation>Narrator, chapter, grade and sources.</translation>
    </message>
    <message>
        <source>إعادة الضبط</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>تم</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>تصغير</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>تكبير</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>السابق</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>التالي</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>إعدادات القراءة</source>
        <translation>Reading settings</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>نسخ</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>هذا آخر حديث في الكتاب</source>
        <translation>This is the last hadith in the book</translation>
    </message>
    <message>
        <source>هذا أول حديث في الكتاب</source>
        <translation>This is the first hadith in the book</translation>
    </message>
    <message>
        <source>حديث %1</source>
        <translation>Hadith %1</translation>
    </message>
    <message>
        <source>الحديث %1</source>
        <translation>Hadith %1</translation>
    </message>
    <message>
        <source>الراوي</source>
        <translation>Narrator</translation>
    </message>
    <message>
        <source>الباب</source>
        <translation>Chapter</translation>
    </message>
    <message>
        <source>الدرجة</source>
        <translation>Grade</translation>
    </message>
    <message>
        <source>التخريج</source>
        <translation>Sources</translation>
    </message>
</context>
<context>
    <name>HadithFavoritesScreen</name>
    <message>
        <source>المحفوظات</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>لا توجد أحاديث محفوظة بعد</source>
        <translation>No saved hadiths yet</translation>
    </message>
    <message>
        <source>%1 حديث محفوظ</source>
        <translation>%1 saved hadiths</translation>
    </message>
    <message>
        <source>حديث %1</source>
        <translation>Hadith %1</translation>
    </message>
</context>
<context>
    <name>HadithListScreen</name>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>الفهرس</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>ابحث داخل هذا الكتاب...</source>
        <translation>Search in this book...</translation>
    </message>
    <message>
        <source>الأحاديث</source>
        <translation>Hadiths</translation>
    </message>
    <message>
        <source>فهرس الأبواب</source>
        <translation>Chapter index</translation>
    </message>
    <message>
        <source>لا توجد أبواب مطابقة</source>
        <translation>No matching chapters</translation>
    </message>
    <message>
        <source>ابحث في الفهرس...</source>
        <translation>Search the index...</translation>
    </message>
    <message>
        <source>حديث %1</source>
        <translation>Hadith %1</translation>
    </message>
    <message>
        <source>%1 حديث • %2 باب</source>
        <translation>%1 hadiths • %2 chapters</translation>
    </message>
    <message>
        <source>%1 حديث</source>
        <translation>%1 hadiths</translation>
    </message>
    <message>
        <source>%1 باب</source>
        <translation>%1 chapters</translation>
    </message>
    <message>
        <source>%1 نتيجة</source>
        <translation>%1 results</translation>
    </message>
</context>
<context>
    <name>HadithModule</name>
    <message>
        <source>الحديث</source>
        <translation>Hadith</translation>
    </message>
    <message>
        <source>لم يُحدَّد حديث لعرضه.</source>
        <translation>No hadith was chosen to show.</translation>
    </message>
</context>
<context>
    <name>HadithTexts</name>
    <message>
        <source>حديث %1</source>
        <translation>Hadith %1</translation>
    </message>
    <message>
        <source>%1 - %2 | %3 حديث</source>
        <translation>%1 - %2 | %3 hadiths</translation>
    </message>
    <message>
        <source>الحديث %1</source>
        <translation>Hadith %1</translation>
    </message>
    <message>
        <source>مضغوط</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>مريح</source>
        <translation>Roomy</translation>
    </message>
    <message>
        <source>عادي</source>
        <translation>Normal</translation>
    </message>
</context>
<context>
    <name>HadithWidgets</name>
    <message>
        <source>لا توجد مجموعة أحاديث مثبتة</source>
        <translation>No hadith collection is installed</translation>
    </message>
    <message>
        <source>لم يُثبَّت على هذا الجهاز أي كتاب حديث بعد، فلا يُعرض هنا شيء حتى يُثبَّت.</source>
        <translation>This computer has no hadith book installed yet, so there is nothing to show here until one is installed.</translation>
    </message>
    <message>
        <source>تعذّر تحميل الأحاديث</source>
        <translation>The hadiths could not be loaded</translation>
    </message>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>HelpTopics</name>
    <message>
        <source>الرئيسية</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>رتّب بطاقات الرئيسية وأخفِ ما لا تريد من زر التخطيط أعلاها. المس اسم المدينة لتغييرها، والتاريخ لتصحيح التاريخ الهجري أو تحويل تاريخ ميلادي إلى الهجري، واسحب بطاقة اليوم جانبًا لتنتقل بين الأيام. والإعدادات من زر الترس أعلى الرئيسية.</source>
        <translation>Arrange the home cards and hide what you don&apos;t want with the layout button at the top. Touch the city&apos;s name to change it, and the date to correct the Hijri date or convert a Gregorian date to Hijri, and swipe the day card sideways to move between days. Settings are behind the gear button at the top of the home page.</translation>
    </message>
    <message>
        <source>أوقات الصلاة</source>
        <translation>Prayer times</translation>
    </message>
    <message>
        <source>تُحسب المواقيت من موقع مدينتك، في ليبيا بطريقة حسابها المعتمدة وخارجها بطريقة الحساب التي تختارها. واختر مدينتك تلقائيًا بالموقع أو يدويًا. وبطاقة «الصلاة القادمة» تعدّ الوقت الباقي للأذان، ثم للإقامة. وفي بطاقة «أوقات الصلاة» سطر لأوقات النهي عن صلاة التطوّع، المسه لتقرأ أدلّتها. واضغط مطوّلًا على صلاة في البطاقة لتقديم وقتها أو تأخيره بالدقائق.</source>
        <translation>The times are worked out from your city&apos;s location: in Libya by its official method, and elsewhere by the calculation method you choose. Choose your city automatically by location or by hand. The “Next prayer” card counts the time left until the adhan, then until the iqama. The “Prayer times” card has a line for the times when voluntary prayer is forbidden; touch it to read their evidence. Press and hold a prayer in the card to move its time earlier or later by minutes.</translation>
    </message>
    <message>
        <source>الأذان والإشعارات</source>
        <translation>Adhan and notifications</translation>
    </message>
    <message>
        <source>من الإعدادات اختر لكل صلاة صوت أذانها أو أوقفه، وتذكيرًا قبل الأذان وبعده. وصوتها في البداية «حان الآن موعد الأذان»: تنبيه قصير باسم الصلاة، ومعه أذان كامل بأصوات عدّة مؤذنين، يُنزَّل صوت المؤذن مرة واحدة عند اختياره، ولمن أراد التكبير وحده «الأذان مختصرًا (التكبير فقط)». والأذان الكامل على آيفون، والهاتف مقفل أو التطبيق في الخلفية، يُسمع منه مقطع دون الثلاثين ثانية، ويكتمل إن كان التطبيق مفتوحًا أمامك، وعلى أندرويد يكتمل. ولا يُسمع على آيفون صوت إشعار والجهاز على الوضع الصامت، أما منبّه الصلاة فيرنّ معه. وافتح التطبيق كل بضعة أيام ليتجدّد جدول التنبيهات. وفي الصلاة التي فعّلت منبّهها يرنّ المنبّه مكان إشعار أذانها. ولتتأكد أن الأذان يصلك، المس «تجربة الأذان» في «وقت الأذان»: يصلك إشعار حقيقي بصوت أذان الصلاة القادمة بعد ثوانٍ.</source>
        <translation>In Settings choose each prayer&apos;s adhan voice or turn it off, and a reminder before and after the adhan. Its sound at first is “It is now time for the adhan”: a short alert with the prayer&apos;s name, and alongside it a full adhan in the voices of several muezzins; a muezzin&apos;s voice is downloaded once, when you choose it, and for those who want the takbir alone there is “Short adhan (takbir only)”. On iPhone, with the phone locked or the app in the background, the full adhan plays a clip of under thirty seconds, and plays in full if the app is open in front of you; on Android it plays in full. On iPhone no notification sound is heard while the device is on silent, but the prayer alarm rings through it. Open the app every few days so the schedule of alerts is renewed. For a prayer whose alarm you turned on, the alarm rings in place of its adhan notification. To make sure the adhan reaches you, touch “Try the adhan” in “Adhan time”: a real notification with the next prayer&apos;s adhan voice reaches you a few seconds later.</translation>
    </message>
    <message>
        <source>منبّه الصلاة</source>
        <translation>Prayer alarm</translation>
    </message>
    <message>
        <source>في الإعدادات باسم «منبّه الصلاة». «منبّه الفجر» مفعّل من البداية، فيرنّ مكان إشعار أذان الفجر، ولك أن تفعّل منبّه كل صلاة، مع التأجيل، ونغمة قصيرة أو صوت الأذان. يعمل على آيفون بنظام iOS 26 فأحدث، وعلى أندرويد بشاشة كاملة، ويحتاج في أندرويد 14 فأحدث إلى إذن «التنبيهات بملء الشاشة».</source>
        <translation>In Settings as “Prayer alarm”. The “Fajr alarm” is on from the start, so it rings in place of the Fajr adhan notification, and you can turn on an alarm for each prayer, with snooze, and a short tone or the adhan voice. It works on iPhone with iOS 26 or later, and on Android full screen; on Android 14 or later it needs the “full-screen notifications” permission.</translation>
    </message>
    <message>
        <source>إسكات الهاتف عند الصلاة</source>
        <translation>Silence the phone at prayer</translation>
    </message>
    <message>
        <source>في الإعدادات باسم «إسكات الهاتف عند الصلاة»: يُسكت الهاتف عند الأذان للمدة التي تختارها لكل صلاة، صامتًا أو على الاهتزاز، ثم يعود إلى ما كان عليه. ويحتاج إذنك بالتحكم في «عدم الإزعاج» من إعدادات النظام.</source>
        <translation>In Settings as “Silence the phone at prayer”: it silences the phone at the adhan for the time you choose for each prayer, silent or on vibrate, then puts it back as it was. It needs your permission to control “Do Not Disturb” in the system settings.</translation>
    </message>
    <message>
        <source>الحساب والمزامنة</source>
        <translation>Account and sync</translation>
    </message>
    <message>
        <source>الحساب اختياري، والتطبيق يعمل كاملًا دونه. من «الحساب والمزامنة» في الإعدادات سجّل الدخول باستخدام Apple أو Google، فتجد ملاحظاتك على الآيات، والصفحات والآيات المحفوظة في المصحف، والموضع الذي وقفت عنده، وختماتك على كل جهاز تدخل منه إلى Sabelune بالحساب نفسه. تجري المزامنة وحدها كلما فتحت التطبيق أو تركته، ولك أن تضغط «مزامنة الآن». ومن الشاشة نفسها تخرج من الحساب أو تحذفه وكل ما فيه.</source>
        <translation>The account is optional, and the app works fully without it. From “Account and sync” in Settings, sign in with Apple or Google, and you will find your ayah notes, the pages and ayahs saved in the mushaf, the place where you stopped, and your khatmas on every device where you sign in to Sabelune with the same account. Syncing runs by itself whenever you open or leave the app, and you can press “Sync now”. From the same screen you sign out of the account or delete it with everything in it.</translation>
    </message>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>في تبويب «الأذكار» قسم «الأذكار» (الصباح والمساء وبعد الصلاة والنوم والاستيقاظ)، وتحته المسبّحة و«أذكاري» و«الأذكار والأدعية» بأبواب حصن المسلم والأذكار المحفوظة، وحصن المسلم كاملًا، مع البحث. المس الذكر لتعدّه، فإذا اكتمل عدده انتقل وحده إلى ما بعده، ويوقف ذلك «الانتقال التلقائي» في الشريط السفلي. واسحب البطاقة إلى أعلى أو أسفل لتنتقل بين الأذكار، و«حفظ» في ⋯ يثبّت القسم كله في أعلى الأذكار. واحفظ ما تحب في «أذكاري»، وشارك الذكر نصًّا أو صورة أو PDF.</source>
        <translation>The “Adhkar” tab has the “Adhkar” section (morning, evening, after prayer, sleep and waking up), and below it the tasbih, “My adhkar” and “Adhkar and duas” with the chapters of Hisn al-Muslim and the saved adhkar, and the whole of Hisn al-Muslim, with search. Touch the dhikr to count it; once its count is complete it moves on to the next by itself, and “Auto-advance” in the bottom bar stops that. Swipe the card up or down to move between adhkar, and “Save” in ⋯ pins the whole section at the top of the adhkar. Save what you like in “My adhkar”, and share the dhikr as text, a picture or a PDF.</translation>
    </message>
    <message>
        <source>المسبّحة</source>
        <translation>Tasbih</translation>
    </message>
    <message>
        <source>افتح «المسبّحة» من بلاطتها في تبويب الأذكار، واختر الذكر، والمس لتعدّ. وفي «العد الصوتي» تعدّ بصوتك، ولا يُسجَّل صوتك ولا يُحفظ.</source>
        <translation>Open the “Tasbih” from its tile in the Adhkar tab, choose the dhikr, and touch to count. In “Voice counting” you count with your voice; your voice is neither recorded nor kept.</translation>
    </message>
    <message>
        <source>القبلة والمساجد</source>
        <translation>Qibla and mosques</translation>
    </message>
    <message>
        <source>القبلة من بطاقتها في الرئيسية أو من «دليل المسلم»، بالبوصلة على الهاتف أو على الخريطة، وتحتاج إلى إذن الموقع. وفي «دليل المسلم» أيضًا المساجد القريبة.</source>
        <translation>The qibla is in its card on the home page or in the “Muslim&apos;s guide”, by the compass on the phone or on the map, and needs location permission. The “Muslim&apos;s guide” also has the nearby mosques.</translation>
    </message>
    <message>
        <source>التقويم والمناسبات</source>
        <translation>Calendar and occasions</translation>
    </message>
    <message>
        <source>في تبويب «التقويم» المناسبات والتقويمان الهجري والميلادي. ولا يُذكر فيه الإسراء والمعراج ولا النصف من شعبان ولا المولد.</source>
        <translation>The “Calendar” tab has the occasions and the Hijri and Gregorian calendars. It does not list al-Isra wal-Mi&apos;raj, the middle of Sha&apos;ban or the Mawlid.</translation>
    </message>
    <message>
        <source>القرآن</source>
        <translation>Quran</translation>
    </message>
    <message>
        <source>في تبويب «القرآن» تكمل من «متابعة القراءة» حيث توقفت، أو تفتح «المصحف» أو «الفهرس» أو «القراء». وفي القارئ اسحب الصفحة جانبًا لتنتقل بين الصفحات، والمس الصفحة لتظهر الأزرار أو تختفي، وباعد بين إصبعين للتكبير، واضغط مطولًا على آية لتفتح أدواتها: التفسير والاستماع والنسخ والمشاركة والحفظ وغيرها. ومن زر القائمة أعلى القارئ المحفوظات والملاحظات وختمتك وإحصاءات قراءتك وكتب التفسير والإعراب والمعاني.</source>
        <translation>In the “Quran” tab you carry on from “Continue reading” where you stopped, or open the “Mushaf”, the “Index” or the “Reciters”. In the reader, swipe the page sideways to move between pages, touch the page to show or hide the buttons, spread two fingers to zoom, and press and hold an ayah to open its tools: tafsir, listening, copying, sharing, saving and more. The menu button at the top of the reader has the bookmarks, the notes, your khatma, your reading statistics and the books of tafsir, i&apos;rab and meanings.</translation>
    </message>
    <message>
        <source>الاستماع</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>المس السماعة أسفل القارئ ليظهر المشغّل، ومنه تختار القارئ والمقطع والتكرار والسرعة، ومن «القراء» تنزّل السور للاستماع دون اتصال. ومع القراء الذين يدعمون التحديد آية بآية تُظلَّل الآية الجارية وتتبعها الصفحة، ويُطفأ ذلك من «تظليل الآية وتتبعها في المصحف». وإن غيّرت القارئ أثناء التلاوة أكمل الجديد من الآية نفسها، أو من أول السورة إن كان لا يدعم التحديد آية بآية.</source>
        <translation>Touch the headphones at the bottom of the reader to show the player; from it you choose the reciter, the passage, the repeat and the speed, and from the “Reciters” you download surahs to listen offline. With reciters who support ayah-by-ayah timing, the ayah being recited is highlighted and the page follows it; turn that off in “Highlight and follow the ayah in the mushaf”. If you change the reciter during a recitation, the new one carries on from the same ayah, or from the start of the surah if it does not support ayah-by-ayah timing.</translation>
    </message>
    <message>
        <source>الودجات</source>
        <translation>Widgets</translation>
    </message>
    <message>
        <source>أضف من الشاشة الرئيسية لجهازك (آيفون بنظام iOS 17 فأحدث، وأندرويد) ودجات أوقات الصلاة، والتاريخ الهجري، وآية اليوم، وحديث اليوم، ودعاء اليوم، واستمر القراءة، والختمة، والتسبيح وغيرها. وعلى آيفون ودجات لشاشة القفل، منها التاريخ الهجري فوق الساعة.</source>
        <translation>From your device&apos;s home screen (iPhone with iOS 17 or later, and Android) add widgets for prayer times, the Hijri date, the verse of the day, the hadith of the day, the dua of the day, continue reading, the khatma, the tasbih and more. On iPhone there are lock-screen widgets too, among them the Hijri date above the clock.</translation>
    </message>
</context>
<context>
    <name>HomeDateNames</name>
    <message>
        <source> م</source>
        <translation> AD</translation>
    </message>
    <message>
        <source> هـ</source>
        <translation> AH</translation>
    </message>
</context>
<context>
    <name>HomeFeedLayoutPanel</name>
    <message>
        <source>إعادة الترتيب الافتراضي</source>
        <translation>Restore the default order</translation>
    </message>
    <message>
        <source>إعادة</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>تمت إعادة الترتيب والظهور الافتراضي</source>
        <translation>The default order and visibility are back</translation>
    </message>
    <message>
        <source>تخطيط الصفحة الرئيسية</source>
        <translation>Home layout</translation>
    </message>
    <message>
        <source>رتّب البطاقات بأزرار التحريك، وأظهر أو أخفِ ما تحتاجه من الصفحة.</source>
        <translation>Arrange the cards with the move buttons, and show or hide what you need on the page.</translation>
    </message>
    <message>
        <source>%1 ظاهرة</source>
        <translation>%1 shown</translation>
    </message>
    <message>
        <source>%1 مخفية</source>
        <translation>%1 hidden</translation>
    </message>
    <message>
        <source>إخفاء البطاقة</source>
        <translation>Hide the card</translation>
    </message>
    <message>
        <source>إظهار البطاقة</source>
        <translation>Show the card</translation>
    </message>
    <message>
        <source>تحريك للأعلى</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>تحريك للأسفل</source>
        <translation>Move down</translation>
    </message>
</context>
<context>
    <name>HomeFeedSectionMeta</name>
    <message>
        <source>بطاقة اليوم</source>
        <translation>Day card</translation>
    </message>
    <message>
        <source>تذكير يومي، التاريخ، الساعة، والمدينة · اسحب لتغيير اليوم</source>
        <translation>A daily reminder, the date, the time and the city · swipe to change the day</translation>
    </message>
    <message>
        <source>الصلاة القادمة</source>
        <translation>Next prayer</translation>
    </message>
    <message>
        <source>بطاقة العدّاد والصورة المتغيرة حسب الوقت</source>
        <translation>The countdown card with the picture that changes with the time</translation>
    </message>
    <message>
        <source>أوقات الصلاة</source>
        <translation>Prayer times</translation>
    </message>
    <message>
        <source>شبكة مختصرة لكل الصلوات والثلث الأخير</source>
        <translation>A compact grid of all the prayers and the last third of the night</translation>
    </message>
    <message>
        <source>من أعمال اليوم والليلة</source>
        <translation>Deeds of the day and night</translation>
    </message>
    <message>
        <source>السنن التي حان وقتها الآن، مع حديثها</source>
        <translation>The sunnahs whose time has come, with their hadith</translation>
    </message>
    <message>
        <source>التقويم الهجري</source>
        <translation>Hijri calendar</translation>
    </message>
    <message>
        <source>اليوم الهجري، القمر، والأحداث القادمة</source>
        <translation>The Hijri day, the moon, and upcoming events</translation>
    </message>
    <message>
        <source>أيام الحجامة</source>
        <translation>Hijama days</translation>
    </message>
    <message>
        <source>17 و19 و21 من الشهر الهجري، وتذكيرٌ مساء اليوم السابق</source>
        <translation>The 17th, 19th and 21st of the Hijri month, with a reminder the evening before</translation>
    </message>
    <message>
        <source>رمضان</source>
        <translation>Ramadan</translation>
    </message>
    <message>
        <source>يظهر تلقائياً خلال شهر رمضان</source>
        <translation>Shows by itself during Ramadan</translation>
    </message>
    <message>
        <source>دعاء اليوم</source>
        <translation>Dua of the day</translation>
    </message>
    <message>
        <source>دعاء مختار يظهر في البطاقة اليومية</source>
        <translation>A chosen dua shown in the daily card</translation>
    </message>
    <message>
        <source>حديث اليوم</source>
        <translation>Hadith of the day</translation>
    </message>
    <message>
        <source>نص حديث مختصر مع المرجع</source>
        <translation>A short hadith text with its reference</translation>
    </message>
    <message>
        <source>آية اليوم</source>
        <translation>Verse of the day</translation>
    </message>
    <message>
        <source>آية مختارة من القرآن مع السورة</source>
        <translation>A chosen ayah from the Quran with its surah</translation>
    </message>
    <message>
        <source>القبلة</source>
        <translation>Qibla</translation>
    </message>
    <message>
        <source>اتجاه القبلة بخريطة مصغرة في الصفحة</source>
        <translation>The qibla direction with a small map on the page</translation>
    </message>
    <message>
        <source>حالة القمر</source>
        <translation>Moon phase</translation>
    </message>
    <message>
        <source>نسبة الإضاءة وطور القمر الحالي</source>
        <translation>The illumination and the moon&apos;s current phase</translation>
    </message>
    <message>
        <source>اختصارات سريعة</source>
        <translation>Quick shortcuts</translation>
    </message>
    <message>
        <source>وصول سريع للأدوات والمكتبة والدليل</source>
        <translation>Quick access to the tools, the library and the guide</translation>
    </message>
</context>
<context>
    <name>HomeGuide</name>
    <message>
        <source>انقر</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>المس</source>
        <translation>Tap</translation>
    </message>
    <message>
        <source>انقرها</source>
        <translation>click it</translation>
    </message>
    <message>
        <source>المسها</source>
        <translation>tap it</translation>
    </message>
    <message>
        <source>أهلًا بك في Sabelune</source>
        <translation>Welcome to Sabelune</translation>
    </message>
    <message>
        <source>جولة قصيرة في الرئيسية: ما يفعله كل جزء منها. تعيدها متى شئت من «المساعدة» في الإعدادات.</source>
        <translation>A short tour of the home page: what each part of it does. Take it again whenever you like from “Help” in Settings.</translation>
    </message>
    <message>
        <source>ترتيب الرئيسية</source>
        <translation>Arrange the home page</translation>
    </message>
    <message>
        <source>رتّب بطاقات الرئيسية، وأخفِ منها ما لا تريد.</source>
        <translation>Arrange the home cards, and hide those you don&apos;t want.</translation>
    </message>
    <message>
        <source>مدينتك</source>
        <translation>Your city</translation>
    </message>
    <message>
        <source>%1 اسم المدينة لتغييرها، تلقائيًا بالموقع أو باختيارها من القائمة. ومنها تُؤخذ أوقات الصلاة.</source>
        <translation>%1 the city&apos;s name to change it, automatically by location or by choosing it from the list. The prayer times are taken from it.</translation>
    </message>
    <message>
        <source>الإعدادات</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>الإشعارات والأذان، والمواقيت، والمظهر، وغيرها.</source>
        <translation>Notifications and the adhan, the prayer times, the appearance, and more.</translation>
    </message>
    <message>
        <source>الإشعارات والأذان، ومنبّه الصلاة، والمواقيت، وغيرها.</source>
        <translation>Notifications and the adhan, the prayer alarm, the prayer times, and more.</translation>
    </message>
    <message>
        <source>بطاقة اليوم</source>
        <translation>Day card</translation>
    </message>
    <message>
        <source>%1 التاريخ لتصحيح التاريخ الهجري أو لتحويل تاريخ ميلادي إلى الهجري، واسحب البطاقة جانبًا لتتنقّل بين الأيام.</source>
        <translation>%1 the date to correct the Hijri date or to convert a Gregorian date to Hijri, and swipe the card sideways to move between days.</translation>
    </message>
    <message>
        <source>الصلاة القادمة</source>
        <translation>Next prayer</translation>
    </message>
    <message>
        <source>الوقت الباقي للأذان، ثم للإقامة بعده. و%1 لترى ما مضى على الصلاة.</source>
        <translation>The time left until the adhan, then until the iqama after it. And %1 to see how long since the prayer.</translation>
    </message>
    <message>
        <source>الأقسام</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>«القرآن» للمصحف والاستماع، و«الأذكار» للأذكار والمسبّحة، و«التقويم» للمناسبات والتقويمين، و«المكتبة» لكتبٍ تقرؤها وتبحث فيها.</source>
        <translation>“Quran” for the mushaf and listening, “Adhkar” for the adhkar and the tasbih, “Calendar” for the occasions and both calendars, and “Library” for books you read and search.</translation>
    </message>
    <message>
        <source>هذا كل شيء</source>
        <translation>That&apos;s all</translation>
    </message>
    <message>
        <source>وللمصحف جولته حين تفتحه أول مرة. وتجد الجولتين في «المساعدة».</source>
        <translation>The mushaf has its own tour when you first open it. You will find both tours in “Help”.</translation>
    </message>
</context>
<context>
    <name>HomeModule</name>
    <message>
        <source>آية اليوم</source>
        <translation>Verse of the day</translation>
    </message>
    <message>
        <source>نص القرآن غير متاح في هذا التشغيل.</source>
        <translation>The Quran text is not available in this run.</translation>
    </message>
    <message>
        <source>حديث اليوم</source>
        <translation>Hadith of the day</translation>
    </message>
    <message>
        <source>لم يُحدَّد حديث لعرضه.</source>
        <translation>No hadith was chosen to show.</translation>
    </message>
</context>
<context>
    <name>HomeText</name>
    <message>
        <source>حالة القمر</source>
        <translation>Moon phase</translation>
    </message>
    <message>
        <source>الإضاءة</source>
        <translation>Illumination</translation>
    </message>
    <message>
        <source>عمر القمر</source>
        <translation>Moon age</translation>
    </message>
    <message>
        <source>اليوم الهجري</source>
        <translation>Hijri day</translation>
    </message>
    <message>
        <source>الأطوار القادمة</source>
        <translation>Upcoming phases</translation>
    </message>
    <message>
        <source>بعد </source>
        <translation>in </translation>
    </message>
    <message>
        <source>% مضاء · </source>
        <translation>% lit · </translation>
    </message>
    <message>
        <source>حتى </source>
        <comment>within a sentence</comment>
        <translation>until </translation>
    </message>
    <message>
        <source>التالي: </source>
        <translation>Next: </translation>
    </message>
    <message>
        <source>يبدأ </source>
        <translation>starts </translation>
    </message>
    <message>
        <source>افتح </source>
        <translation>Open </translation>
    </message>
    <message>
        <source>من أعمال اليوم والليلة</source>
        <translation>Deeds of the day and night</translation>
    </message>
    <message>
        <source>اليوم</source>
        <translation>today</translation>
    </message>
    <message>
        <source>، </source>
        <translation>, </translation>
    </message>
    <message>
        <source>ذكّرني مساء اليوم السابق</source>
        <translation>Remind me the evening before</translation>
    </message>
    <message>
        <source>أيام الحجامة</source>
        <translation>Hijama days</translation>
    </message>
    <message>
        <source>غدًا</source>
        <translation>tomorrow</translation>
    </message>
    <message>
        <source>بعد يومين</source>
        <translation>in 2 days</translation>
    </message>
    <message>
        <source> أيام</source>
        <translation> days</translation>
    </message>
    <message>
        <source> يومًا</source>
        <translation> days</translation>
    </message>
    <message>
        <source>فتح القبلة</source>
        <translation>Open the qibla</translation>
    </message>
    <message>
        <source>القبلة</source>
        <translation>Qibla</translation>
    </message>
    <message>
        <source>المزيد</source>
        <translation>More</translation>
    </message>
    <message>
        <source>حاسبة الزكاة</source>
        <translation>Zakat calculator</translation>
    </message>
    <message>
        <source>احسب المال والذهب والفضة</source>
        <translation>Money, gold and silver</translation>
    </message>
    <message>
        <source>ابدأ الحساب</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>الأسماء الحسنى</source>
        <translation>The Names of God</translation>
    </message>
    <message>
        <source>تأمل الأسماء ومعانيها</source>
        <translation>Reflect on the names and meanings</translation>
    </message>
    <message>
        <source>دليل المسلم</source>
        <translation>Muslim&apos;s guide</translation>
    </message>
    <message>
        <source>القبلة والمساجد</source>
        <translation>Qibla and mosques</translation>
    </message>
    <message>
        <source>أنت على بعد </source>
        <translation>You are </translation>
    </message>
    <message>
        <source> كم من </source>
        <translation> km from </translation>
    </message>
    <message>
        <source>أذكار السفر</source>
        <translation>Travel adhkar</translation>
    </message>
    <message>
        <source>هنا مدينتي الآن</source>
        <translation>This is my city now</translation>
    </message>
    <message>
        <source>افتح أذكار السفر</source>
        <translation>Open the travel adhkar</translation>
    </message>
    <message>
        <source>دُعَاء</source>
        <translation>Dua</translation>
    </message>
    <message>
        <source>دعاء اليوم</source>
        <translation>Dua of the day</translation>
    </message>
    <message>
        <source>آية اليوم</source>
        <translation>Verse of the day</translation>
    </message>
    <message>
        <source>سورة </source>
        <translation>Surah </translation>
    </message>
    <message>
        <source>نسخ</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>أدعية</source>
        <translation>Duas</translation>
    </message>
    <message>
        <source> · الآية </source>
        <translation> · ayah </translation>
    </message>
    <message>
        <source>تعذّر قراءة الآية</source>
        <translation>The verse could not be read</translation>
    </message>
    <message>
        <source>لا يظهر حديث اليوم: لا توجد مجموعة أحاديث مثبتة.</source>
        <translation>The hadith of the day is not shown: no hadith collection is installed.</translation>
    </message>
    <message>
        <source>حديث اليوم</source>
        <translation>Hadith of the day</translation>
    </message>
    <message>
        <source>حسنًا</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>يوافق: </source>
        <translation>Corresponds to: </translation>
    </message>
    <message>
        <source>التاريخ</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>تصحيح التاريخ الهجري</source>
        <translation>Hijri date correction</translation>
    </message>
    <message>
        <source>التحويل من ميلادي إلى هجري</source>
        <translation>Convert Gregorian to Hijri</translation>
    </message>
    <message>
        <source>تنسيق التاريخ في واجهة التطبيق الرئيسية</source>
        <translation>Date format on the home page</translation>
    </message>
    <message>
        <source>بداية العام الهجري</source>
        <translation>the Hijri new year</translation>
    </message>
    <message>
        <source>عاشوراء</source>
        <translation>Ashura</translation>
    </message>
    <message>
        <source>رمضان</source>
        <translation>Ramadan</translation>
    </message>
    <message>
        <source>العشر الأواخر</source>
        <translation>the last ten nights</translation>
    </message>
    <message>
        <source>عيد الفطر</source>
        <translation>Eid al-Fitr</translation>
    </message>
    <message>
        <source>يوم عرفة</source>
        <translation>the day of Arafah</translation>
    </message>
    <message>
        <source>عيد الأضحى</source>
        <translation>Eid al-Adha</translation>
    </message>
    <message>
        <source>عرض أسبوعي غير تفاعلي. اليوم </source>
        <translation>Week view, not interactive. Today </translation>
    </message>
    <message>
        <source>التقويم الهجري</source>
        <translation>Hijri calendar</translation>
    </message>
    <message>
        <source> هجري، </source>
        <translation> AH, </translation>
    </message>
    <message>
        <source> ميلادي</source>
        <translation> AD</translation>
    </message>
    <message>
        <source>إعدادات التاريخ</source>
        <translation>Date settings</translation>
    </message>
    <message>
        <source>اليوم السابق</source>
        <translation>Previous day</translation>
    </message>
    <message>
        <source>اليوم التالي</source>
        <translation>Next day</translation>
    </message>
    <message>
        <source>العودة لليوم</source>
        <translation>Back to today</translation>
    </message>
    <message>
        <source>اختر المدينة</source>
        <comment>short</comment>
        <translation>Choose city</translation>
    </message>
    <message>
        <source>الأذان الأول </source>
        <translation>First adhan </translation>
    </message>
    <message>
        <source>من الفجر</source>
        <translation>From fajr</translation>
    </message>
    <message>
        <source>حتى </source>
        <translation>Until </translation>
    </message>
    <message>
        <source>قبيل الظهر</source>
        <translation>Before dhuhr</translation>
    </message>
    <message>
        <source>من </source>
        <translation>From </translation>
    </message>
    <message>
        <source>من العصر</source>
        <translation>From asr</translation>
    </message>
    <message>
        <source>حتى المغرب</source>
        <translation>Until maghrib</translation>
    </message>
    <message>
        <source>أوقات النهي عن صلاة التطوّع</source>
        <translation>Times when voluntary prayer is disliked</translation>
    </message>
    <message>
        <source>شرح أوقات النهي وأدلّتها</source>
        <translation>Explain these times and their evidence</translation>
    </message>
    <message>
        <source>تعذّر تحميل مواقيت الصلاة</source>
        <translation>Could not load the prayer times</translation>
    </message>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>عرض ما بقي من الوقت</source>
        <translation>Show the time remaining</translation>
    </message>
    <message>
        <source>عرض ما مضى من الوقت</source>
        <translation>Show the time elapsed</translation>
    </message>
    <message>
        <source>فجر</source>
        <translation>Fajr</translation>
    </message>
    <message>
        <source>شروق</source>
        <translation>Sunrise</translation>
    </message>
    <message>
        <source>جمعة</source>
        <translation>Jumuah</translation>
    </message>
    <message>
        <source>ظهر</source>
        <translation>Dhuhr</translation>
    </message>
    <message>
        <source>عصر</source>
        <translation>Asr</translation>
    </message>
    <message>
        <source>مغرب</source>
        <translation>Maghrib</translation>
    </message>
    <message>
        <source>عشاء</source>
        <translation>Isha</translation>
    </message>
    <message>
        <source>مواقيت الصلاة </source>
        <translation>Prayer times </translation>
    </message>
    <message>
        <source>عرض مواقيت الشهر</source>
        <translation>Show the month&apos;s prayer times</translation>
    </message>
    <message>
        <source>منتصف الليل</source>
        <translation>Midnight</translation>
    </message>
    <message>
        <source>الثلث الأخير</source>
        <translation>Last third</translation>
    </message>
    <message>
        <source>ساعات الصيام </source>
        <translation>Fasting hours </translation>
    </message>
    <message>
        <source>س </source>
        <translation>h </translation>
    </message>
    <message>
        <source>د</source>
        <translation>m</translation>
    </message>
    <message>
        <source>مدة الصيام: </source>
        <translation>Fast length: </translation>
    </message>
    <message>
        <source> ساعة و </source>
        <translation> h </translation>
    </message>
    <message>
        <source> دقيقة</source>
        <translation> min</translation>
    </message>
    <message>
        <source>الفجر </source>
        <translation>Fajr </translation>
    </message>
    <message>
        <source>متبقي على الإفطار</source>
        <translation>left until iftar</translation>
    </message>
    <message>
        <source>أفطرت</source>
        <translation>Fast broken</translation>
    </message>
    <message>
        <source>لا توجد بيانات</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>اليوم </source>
        <translation>Day </translation>
    </message>
    <message>
        <source> من رمضان</source>
        <translation> of Ramadan</translation>
    </message>
    <message>
        <source>الإمساك (الفجر)</source>
        <translation>Imsak (Fajr)</translation>
    </message>
    <message>
        <source>الشروق</source>
        <translation>Sunrise</translation>
    </message>
    <message>
        <source>الظهر</source>
        <translation>Dhuhr</translation>
    </message>
    <message>
        <source>العصر</source>
        <translation>Asr</translation>
    </message>
    <message>
        <source>الإفطار (المغرب)</source>
        <translation>Iftar (Maghrib)</translation>
    </message>
    <message>
        <source>العشاء</source>
        <translation>Isha</translation>
    </message>
    <message>
        <source>تخطيط الصفحة الرئيسية</source>
        <translation>Home layout</translation>
    </message>
    <message>
        <source>الإعدادات</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>اختر المدينة</source>
        <translation>Choose a city</translation>
    </message>
    <message>
        <source>الصلاة</source>
        <translation>Prayer</translation>
    </message>
    <message>
        <source>بقي على </source>
        <translation>Until </translation>
    </message>
    <message>
        <source>أذكار اليوم</source>
        <translation>Today&apos;s adhkar</translation>
    </message>
    <message>
        <source>أدوات</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>الطور %1، إضاءة %2٪، %3</source>
        <translation>Phase %1, %2% lit, %3</translation>
    </message>
    <message>
        <source>متبقي %1 على %2</source>
        <translation>%1 until %2</translation>
    </message>
    <message numerus="yes">
        <source>%n يوم</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message>
        <source>المواقيت بتوقيت جهازك</source>
        <translation>Times are by your device&apos;s clock</translation>
    </message>
    <message>
        <source>أمس</source>
        <translation>yesterday</translation>
    </message>
    <message>
        <source>صورة الدعاء</source>
        <translation>Dua image</translation>
    </message>
    <message>
        <source>صورة الآية</source>
        <translation>Ayah image</translation>
    </message>
    <message>
        <source>صورة الحديث</source>
        <translation>Hadith image</translation>
    </message>
    <message>
        <source>الراوي</source>
        <translation>Narrator</translation>
    </message>
    <message>
        <source>المصدر</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>الدرجة</source>
        <translation>Grade</translation>
    </message>
</context>
<context>
    <name>KhatmaCalendar</name>
    <message>
        <source>التالي</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>فائت</source>
        <translation>Missed</translation>
    </message>
    <message>
        <source>عرض أقل</source>
        <translation>Show less</translation>
    </message>
    <message>
        <source>التقويم</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>الشهر السابق</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>الشهر التالي</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>مكتمل</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>جزئي</source>
        <translation>Partial</translation>
    </message>
    <message>
        <source>عرض كل الأوراد (%1)</source>
        <translation>Show all the awrad (%1)</translation>
    </message>
</context>
<context>
    <name>KhatmaDetailScreen</name>
    <message>
        <source>اقرأ هذا الورد</source>
        <translation>Read this wird</translation>
    </message>
    <message>
        <source>لم أقرأه بعد</source>
        <translation>Not read yet</translation>
    </message>
    <message>
        <source>أتممته</source>
        <translation>I finished it</translation>
    </message>
    <message>
        <source>وصلت إلى هنا</source>
        <translation>I reached here</translation>
    </message>
    <message>
        <source>ما قبله مقروء، وتبدأ منه</source>
        <translation>What comes before is read, and you start from here</translation>
    </message>
    <message>
        <source>أعد الجدولة من اليوم</source>
        <translation>Reschedule from today</translation>
    </message>
    <message>
        <source>يبقى ما قرأت، ويبدأ الباقي ورداً كل يوم من اليوم</source>
        <translation>What you read stays, and the rest starts again as one wird a day from today</translation>
    </message>
    <message>
        <source>إعادة التسمية</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>ابدأ من جديد</source>
        <translation>Start again</translation>
    </message>
    <message>
        <source>من الورد الأول، اليوم</source>
        <translation>From the first wird, today</translation>
    </message>
    <message>
        <source>حذف الختمة</source>
        <translation>Delete the khatma</translation>
    </message>
    <message>
        <source>القائمة</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>تفاصيل الختمة</source>
        <translation>Khatma details</translation>
    </message>
    <message>
        <source>الأوراد</source>
        <translation>Awrad</translation>
    </message>
    <message>
        <source>مقروء</source>
        <translation>read</translation>
    </message>
    <message>
        <source>اسم الختمة</source>
        <translation>Khatma name</translation>
    </message>
    <message>
        <source>تاريخ البدء</source>
        <translation>Start date</translation>
    </message>
    <message>
        <source>الورد</source>
        <translation>Wird</translation>
    </message>
    <message>
        <source>ماذا تختم</source>
        <translation>What you are completing</translation>
    </message>
    <message>
        <source>قرأت اليوم، والورد التالي</source>
        <translation>Read today; the next wird</translation>
    </message>
    <message>
        <source>ورد اليوم</source>
        <translation>Today&apos;s wird</translation>
    </message>
    <message>
        <source>هذه الختمة في مصحف آخر: افتحه لتُحسب قراءتك.</source>
        <translation>This khatma is in another mushaf: open it so your reading counts.</translation>
    </message>
    <message>
        <source>ابدأ الورد</source>
        <translation>Start the wird</translation>
    </message>
    <message>
        <source>أتممت الورد</source>
        <translation>I finished the wird</translation>
    </message>
    <message>
        <source>تراجع</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>تُحسب القراءة من المصحف وحدها حين تقلب الصفحة بعد إتمامها.</source>
        <translation>Reading in the mushaf counts by itself when you turn the page after finishing it.</translation>
    </message>
    <message>
        <source>أوراد مقروءة</source>
        <translation>Awrad read</translation>
    </message>
    <message>
        <source>صفحة متبقية</source>
        <translation>Pages left</translation>
    </message>
    <message>
        <source>سلسلة</source>
        <translation>Streak</translation>
    </message>
    <message>
        <source>يوم متبقٍ</source>
        <translation>Days left</translation>
    </message>
    <message>
        <source>البدء من جديد؟</source>
        <translation>Start again?</translation>
    </message>
    <message>
        <source>تعود الأوراد كلها غير مقروءة، وتبدأ من اليوم.</source>
        <translation>All the awrad go back to unread, starting from today.</translation>
    </message>
    <message>
        <source>ابدأ</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>حذف الختمة؟</source>
        <translation>Delete the khatma?</translation>
    </message>
    <message>
        <source>يُحذف كل سجل القراءة لهذه الختمة.</source>
        <translation>The whole reading record of this khatma is deleted.</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>%1 من %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>أُتمّت %1</source>
        <translation>Completed %1</translation>
    </message>
    <message>
        <source>الورد %1</source>
        <translation>Wird %1</translation>
    </message>
</context>
<context>
    <name>KhatmaScopePicker</name>
    <message>
        <source>من الفاتحة إلى الناس</source>
        <translation>From al-Fatihah to an-Nas</translation>
    </message>
    <message>
        <source>من</source>
        <translation>From</translation>
    </message>
    <message>
        <source>إلى</source>
        <translation>To</translation>
    </message>
    <message>
        <source>ماذا ستختم؟</source>
        <translation>What will you complete?</translation>
    </message>
    <message>
        <source>تم</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>KhatmaScreen</name>
    <message>
        <source>لا يوجد ختمة حاليًا</source>
        <translation>No khatma at the moment</translation>
    </message>
    <message>
        <source>ابدأ ختمة جديدة وتتبع قراءتك
للقرآن الكريم يوماً بيوم</source>
        <translation>Start a new khatma and follow your reading
of the Holy Quran day by day</translation>
    </message>
    <message>
        <source>+ أضف</source>
        <translation>+ Add</translation>
    </message>
    <message>
        <source>تُقرأ في مصحف آخر</source>
        <translation>Read in another mushaf</translation>
    </message>
    <message>
        <source>أُتمّت الأوراد كلها</source>
        <translation>All the awrad are complete</translation>
    </message>
    <message>
        <source>أضف ختمة</source>
        <translation>Add a khatma</translation>
    </message>
    <message>
        <source>الختمة</source>
        <translation>Khatma</translation>
    </message>
    <message>
        <source>أُتمّت %1</source>
        <translation>Completed %1</translation>
    </message>
    <message>
        <source>الورد %1 من %2</source>
        <translation>Wird %1 of %2</translation>
    </message>
    <message>
        <source>ورد اليوم: %1</source>
        <translation>Today&apos;s wird: %1</translation>
    </message>
    <message>
        <source>مكتملة (%1)</source>
        <translation>Completed (%1)</translation>
    </message>
</context>
<context>
    <name>KhatmaWidgets</name>
    <message>
        <source>أُنجز</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>%1 يوم</source>
        <translation>%1 days</translation>
    </message>
</context>
<context>
    <name>LibraryBookLists</name>
    <message>
        <source>قريباً</source>
        <translation>Coming soon</translation>
    </message>
    <message>
        <source>غير مثبّت</source>
        <translation>Not installed</translation>
    </message>
    <message>
        <source>متاح</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>بحث المكتبة</source>
        <translation>Search the library</translation>
    </message>
    <message>
        <source>ابحث عن كتاب...</source>
        <translation>Search for a book...</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>%1 حديث</source>
        <translation>%1 hadiths</translation>
    </message>
    <message>
        <source>%1 آية</source>
        <translation>%1 ayahs</translation>
    </message>
    <message>
        <source>%1 مقاطع</source>
        <translation>%1 sections</translation>
    </message>
    <message>
        <source>«%1» غير مثبّت على هذا الجهاز. يُضاف حين تُثبَّت قاعدة بيانات الحديث (hadith.db) في مجلد بيانات التطبيق.</source>
        <translation>“%1” is not installed on this device. It is added when the hadith database (hadith.db) is installed in the app&apos;s data folder.</translation>
    </message>
    <message>
        <source>ابحث في %1...</source>
        <translation>Search in %1...</translation>
    </message>
</context>
<context>
    <name>LibraryFaces</name>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>LibraryPacksScreen</name>
    <message>
        <source>مشكول</source>
        <translation>Vocalised</translation>
    </message>
    <message>
        <source>إيقاف التنزيل</source>
        <translation>Stop the download</translation>
    </message>
    <message>
        <source>الترجمات</source>
        <translation>Translations</translation>
    </message>
    <message>
        <source>مكتبة التفاسير</source>
        <translation>Tafsir library</translation>
    </message>
    <message>
        <source>لم تنزّل تفسيرًا بعد.</source>
        <translation>You have not downloaded a tafsir yet.</translation>
    </message>
    <message>
        <source>يُحذف من الجهاز، ويمكن تنزيله من جديد متى شئت.</source>
        <translation>It is deleted from the device, and you can download it again whenever you like.</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>مضمّنة في التطبيق</source>
        <translation>Built into the app</translation>
    </message>
    <message>
        <source>تنزيل</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>على الجهاز</source>
        <translation>On the device</translation>
    </message>
    <message>
        <source>للتنزيل</source>
        <translation>To download</translation>
    </message>
    <message>
        <source>لم يُضبط خادم للحزم على هذا الجهاز، فلا قائمة للتنزيل الآن.</source>
        <translation>No pack server is set on this device, so there is no download list now.</translation>
    </message>
    <message>
        <source>تعذّر الوصول إلى القائمة. تحقّق من الاتصال.</source>
        <translation>The list could not be reached. Check your connection.</translation>
    </message>
    <message>
        <source>نزّلت كل ما في القائمة.</source>
        <translation>You have downloaded everything in the list.</translation>
    </message>
    <message>
        <source>حذف «%1»؟</source>
        <translation>Delete “%1”?</translation>
    </message>
    <message>
        <source>انقطع تنزيل «%1» قبل اكتماله؛ تحقّق من الاتصال وأعد المحاولة، فيُستأنف من حيث توقّف.</source>
        <translation>The download of “%1” stopped before it finished; check your connection and try again, and it picks up where it stopped.</translation>
    </message>
    <message>
        <source>رفض الخادم تنزيل «%1»؛ أعد المحاولة لاحقًا.</source>
        <translation>The server refused the download of “%1”; try again later.</translation>
    </message>
    <message>
        <source>لم يُثبَّت «%1»: ما أرسله الخادم أكبر من حجمه المعلَن، فأُوقف التنزيل.</source>
        <translation>“%1” was not installed: the server sent more than its stated size, so the download was stopped.</translation>
    </message>
    <message>
        <source>لم يُثبَّت «%1»: ما وصل لا يطابق الحجم أو البصمة المعلنة في القائمة.</source>
        <translation>“%1” was not installed: what arrived does not match the size or fingerprint stated in the list.</translation>
    </message>
    <message>
        <source>لم يُثبَّت «%1»: ملفاته التي وصلت تالفة ولا تُقرأ.</source>
        <translation>“%1” was not installed: the files that arrived are damaged and cannot be read.</translation>
    </message>
    <message>
        <source>لم يُنزَّل «%1»: حوّله الخادم إلى عنوان غير آمن (http).</source>
        <translation>“%1” was not downloaded: the server redirected it to an insecure address (http).</translation>
    </message>
    <message>
        <source>تعذّر حفظ «%1»: لا مساحة كافية على الجهاز أو لا يمكن الكتابة فيه.</source>
        <translation>“%1” could not be saved: there is not enough space on the device, or it cannot be written to.</translation>
    </message>
    <message>
        <source>%1 م.ب</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 ك.ب</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>لم تنزّل تفسيرًا بعد. ولا يأتي مع التطبيق تفسير مضمّن.</source>
        <translation>You have not downloaded a tafsir yet. No tafsir comes built into the app.</translation>
    </message>
    <message>
        <source>لم تنزّل تفسيرًا بعد. التفسير المضمّن في التطبيق موجود دائمًا.</source>
        <translation>You have not downloaded a tafsir yet. The tafsir built into the app is always there.</translation>
    </message>
    <message>
        <source>لم تنزّل تفسيرًا بعد. التفسيران المضمّنان في التطبيق موجودان دائمًا.</source>
        <translation>You have not downloaded a tafsir yet. The two tafsirs built into the app are always there.</translation>
    </message>
    <message>
        <source>لم تنزّل تفسيرًا بعد. التفاسير المضمّنة في التطبيق (%1) موجودة دائمًا.</source>
        <translation>You have not downloaded a tafsir yet. The tafsirs built into the app (%1) are always there.</translation>
    </message>
    <message>
        <source>عنوان خادم الحزم «%1» غير آمن (http)، ولا يُقبل إلا عنوان آمن (https)، فلا قائمة للتنزيل الآن.</source>
        <translation>The pack server address “%1” is insecure (http), and only a secure address (https) is accepted, so there is no download list now.</translation>
    </message>
    <message>
        <source>المصدر: الموسوعة القرآنية. تبقى الترجمات والأعمال المعاصرة ملكًا لأصحابها.</source>
        <translation>Source: The Quranic Encyclopedia. Translations and contemporary works remain the property of their owners.</translation>
    </message>
    <message>
        <source>المصدر: الموسوعة القرآنية %1. تبقى الترجمات والأعمال المعاصرة ملكًا لأصحابها.</source>
        <translation>Source: The Quranic Encyclopedia %1. Translations and contemporary works remain the property of their owners.</translation>
    </message>
    <message>
        <source>لا يتوفر خادم الحزم في هذه النسخة، فلا يمكن تنزيل «%1».</source>
        <translation>This version has no pack server, so “%1” cannot be downloaded.</translation>
    </message>
    <message>
        <source>تعذّر تنزيل «%1».</source>
        <translation>“%1” could not be downloaded.</translation>
    </message>
    <message>
        <source>لا يعرض خادم الحزم الآن أي ترجمة للتنزيل.</source>
        <translation>The packs server offers no translation to download right now.</translation>
    </message>
    <message>
        <source>لا يعرض خادم الحزم الآن أي تفسير للتنزيل.</source>
        <translation>The packs server offers no tafsir to download right now.</translation>
    </message>
</context>
<context>
    <name>LocationTexts</name>
    <message>
        <source>لا يتوفر على هذا الحاسوب مصدر للموقع، أو أنه غير مفعّل. اختر مدينتك بنفسك.</source>
        <translation>This computer has no location source, or it is turned off. Choose your city yourself.</translation>
    </message>
</context>
<context>
    <name>MissedAdhanGuideSheet</name>
    <message>
        <source>يبدو أن أذانًا فاتك</source>
        <translation>Looks like you missed an adhan</translation>
    </message>
    <message>
        <source>هاتف %1 أوقف التطبيق في الخلفية فلم يصل التنبيه في وقته. اسمح له مرة واحدة:</source>
        <translation>Your %1 phone stopped the app in the background, so the alert did not arrive on time. Allow it once:</translation>
    </message>
    <message>
        <source>افتح الإعدادات</source>
        <translation>Open settings</translation>
    </message>
    <message>
        <source>لا تُظهره مجددًا</source>
        <translation>Don&apos;t show again</translation>
    </message>
</context>
<context>
    <name>MoonDetail</name>
    <message numerus="yes">
        <source>%n يوم</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>بعد %n يوم</source>
        <translation>
            <numerusform>in %n day</numerusform>
            <numerusform>in %n days</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MushafAyahActions</name>
    <message>
        <source>تنزيل هذه السورة يحتاج إصلاحاً قبل تشغيل الآيات.</source>
        <translation>This surah&apos;s download needs repairing before the ayahs can play.</translation>
    </message>
    <message>
        <source>هذا القارئ لا يدعم التحديد آية بآية، فتم تشغيل السورة كاملة.</source>
        <translation>This reciter does not support ayah-by-ayah timing, so the whole surah is playing.</translation>
    </message>
    <message>
        <source>لا تتوفر نقطة بدء لهذه الآية بعد، فتم تشغيل السورة من بدايتها.</source>
        <translation>No starting point for this ayah yet, so the surah is playing from its start.</translation>
    </message>
    <message>
        <source>تعذر التحكم في المشغل حالياً</source>
        <translation>The player cannot be controlled right now</translation>
    </message>
    <message>
        <source>%1 غير متاح حالياً</source>
        <translation>%1 is not available right now</translation>
    </message>
</context>
<context>
    <name>MushafCardModel</name>
    <message>
        <source>مربّع</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>طولي</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>قصة</source>
        <translation>Story</translation>
    </message>
</context>
<context>
    <name>MushafCardStudio</name>
    <message>
        <source>صورك</source>
        <translation>Your pictures</translation>
    </message>
    <message>
        <source>الصور (*.png *.jpg *.jpeg *.webp *.bmp *.gif)</source>
        <translation>Pictures (*.png *.jpg *.jpeg *.webp *.bmp *.gif)</translation>
    </message>
    <message>
        <source>بلا خلفية</source>
        <translation>No background</translation>
    </message>
    <message>
        <source>مع رأس السورة</source>
        <translation>With the surah header</translation>
    </message>
    <message>
        <source>بلا رأس</source>
        <translation>No header</translation>
    </message>
    <message>
        <source>الخلفية</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>حجم النص</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>التعتيم</source>
        <translation>Dimming</translation>
    </message>
    <message>
        <source>مشاركة الصورة</source>
        <translation>Share the picture</translation>
    </message>
    <message>
        <source>ملف PDF</source>
        <translation>PDF file</translation>
    </message>
    <message>
        <source>مشاركة كملف PDF</source>
        <translation>Share as a PDF file</translation>
    </message>
</context>
<context>
    <name>MushafDotPageSlider</name>
    <message>
        <source>ص %1</source>
        <translation>p. %1</translation>
    </message>
</context>
<context>
    <name>MushafPageSelection</name>
    <message>
        <source>سيتم تفعيل تحديد الآيات بعد اعتماد خريطة المصحف.</source>
        <translation>Selecting ayahs will be turned on once the mushaf map is approved.</translation>
    </message>
</context>
<context>
    <name>MushafPageSemantics</name>
    <message>
        <source>بطاقة السجدة</source>
        <translation>Sajdah card</translation>
    </message>
    <message>
        <source>بطاقة %1</source>
        <translation>%1 card</translation>
    </message>
    <message>
        <source>بطاقة ال%1</source>
        <translation>%1 card</translation>
    </message>
    <message>
        <source>صفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>بطاقة السورة</source>
        <translation>Surah card</translation>
    </message>
    <message>
        <source>بطاقة سورة %1</source>
        <translation>Surah %1 card</translation>
    </message>
    <message>
        <source>أدوات الآية %1</source>
        <translation>Tools for ayah %1</translation>
    </message>
    <message>
        <source>من سورة %1</source>
        <translation>of surah %1</translation>
    </message>
</context>
<context>
    <name>MushafPalettePicker</name>
    <message>
        <source>تلقائي</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>ألوان الصفحة</source>
        <translation>Page colours</translation>
    </message>
    <message>
        <source>تتبع مظهر الجهاز، أو اختر لوناً ثابتاً.</source>
        <translation>Follow the device&apos;s appearance, or choose a fixed colour.</translation>
    </message>
</context>
<context>
    <name>MushafReaderScreen</name>
    <message>
        <source>نهاية المصحف</source>
        <translation>End of the mushaf</translation>
    </message>
    <message>
        <source>الصفحة التالية</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>الصفحة السابقة</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>الفهرس</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>الختمة</source>
        <translation>Khatma</translation>
    </message>
    <message>
        <source>القائمة</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>إعدادات القرآن</source>
        <translation>Quran settings</translation>
    </message>
    <message>
        <source>قائمة التلاوة</source>
        <translation>Recitation menu</translation>
    </message>
    <message>
        <source>استمع إلى السورة</source>
        <translation>Listen to the surah</translation>
    </message>
    <message>
        <source>صفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>تم حفظ الصفحة</source>
        <translation>Page saved</translation>
    </message>
    <message>
        <source>تم إزالة حفظ الصفحة</source>
        <translation>Page unsaved</translation>
    </message>
</context>
<context>
    <name>MushafSelectionTexts</name>
    <message>
        <source>سورة %1 · آية %2</source>
        <translation>Surah %1 · ayah %2</translation>
    </message>
</context>
<context>
    <name>MushafThemes</name>
    <message>
        <source>كلاسيكي</source>
        <translation>Classic</translation>
    </message>
    <message>
        <source>كتّاني</source>
        <translation>Linen</translation>
    </message>
    <message>
        <source>ناصع</source>
        <translation>Bright</translation>
    </message>
    <message>
        <source>سُمرة</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>أزرق</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>أخضر مريح</source>
        <translation>Restful green</translation>
    </message>
    <message>
        <source>عنّابي</source>
        <translation>Burgundy</translation>
    </message>
    <message>
        <source>خزامى</source>
        <translation>Lavender</translation>
    </message>
    <message>
        <source>فيروزي</source>
        <translation>Turquoise</translation>
    </message>
</context>
<context>
    <name>NewBadge</name>
    <message>
        <source>جديد</source>
        <translation>New</translation>
    </message>
</context>
<context>
    <name>NotificationCopy</name>
    <message>
        <source> في </source>
        <translation> in </translation>
    </message>
    <message>
        <source>تجديد التنبيهات</source>
        <translation>Keep your alerts going</translation>
    </message>
    <message>
        <source>أذكار الصباح</source>
        <translation>Morning adhkar</translation>
    </message>
    <message>
        <source>حان وقت أذكار الصباح، اضغط لتقرأها.</source>
        <translation>Time for the morning adhkar. Tap to read them.</translation>
    </message>
    <message>
        <source>أذكار المساء</source>
        <translation>Evening adhkar</translation>
    </message>
    <message>
        <source>حان وقت أذكار المساء، اضغط لتقرأها.</source>
        <translation>Time for the evening adhkar. Tap to read them.</translation>
    </message>
    <message>
        <source>قال ﷺ: «تُعرض الأعمال يوم الإثنين والخميس، فأحب أن يُعرض عملي وأنا صائم».</source>
        <translation>The Prophet ﷺ said: &quot;Deeds are presented on Monday and Thursday, and I love that my deeds be presented while I am fasting.&quot;</translation>
    </message>
    <message>
        <source>صيام الإثنين غدًا</source>
        <translation>Monday fast tomorrow</translation>
    </message>
    <message>
        <source>صيام الخميس غدًا</source>
        <translation>Thursday fast tomorrow</translation>
    </message>
    <message>
        <source>سنة الفجر</source>
        <translation>Fajr sunnah</translation>
    </message>
    <message>
        <source>ركعتا الفجر خيرٌ من الدنيا وما فيها، فصلِّهما قبل الإقامة.</source>
        <translation>The two rak&apos;ahs of Fajr are better than the world and all it holds; pray them before the iqama.</translation>
    </message>
    <message>
        <source>سنة الظهر القبلية</source>
        <translation>Sunnah before Dhuhr</translation>
    </message>
    <message>
        <source>أربع ركعات قبل فريضة الظهر، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.</source>
        <translation>Four rak&apos;ahs before the Dhuhr prayer, among the twelve for which a house is built in Paradise.</translation>
    </message>
    <message>
        <source>سنة الظهر البعدية</source>
        <translation>Sunnah after Dhuhr</translation>
    </message>
    <message>
        <source>ركعتان بعد فريضة الظهر، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.</source>
        <translation>Two rak&apos;ahs after the Dhuhr prayer, among the twelve for which a house is built in Paradise.</translation>
    </message>
    <message>
        <source>سنة المغرب</source>
        <translation>Maghrib sunnah</translation>
    </message>
    <message>
        <source>ركعتان بعد فريضة المغرب، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.</source>
        <translation>Two rak&apos;ahs after the Maghrib prayer, among the twelve for which a house is built in Paradise.</translation>
    </message>
    <message>
        <source>سنة العشاء</source>
        <translation>Isha sunnah</translation>
    </message>
    <message>
        <source>ركعتان بعد فريضة العشاء، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.</source>
        <translation>Two rak&apos;ahs after the Isha prayer, among the twelve for which a house is built in Paradise.</translation>
    </message>
    <message>
        <source>السنن الرواتب</source>
        <translation>Sunnah prayers</translation>
    </message>
    <message>
        <source>من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.</source>
        <translation>Among the twelve rak&apos;ahs for which a house is built in Paradise.</translation>
    </message>
    <message>
        <source>انقر لفتح التطبيق وإيقاف الأذان.</source>
        <translation>Click to open the app and stop the adhan.</translation>
    </message>
    <message>
        <source>إيقاف الأذان</source>
        <translation>Stop the adhan</translation>
    </message>
    <message>
        <source>الأذان</source>
        <translation>Adhan</translation>
    </message>
    <message>
        <source>قبل الأذان</source>
        <translation>Before the adhan</translation>
    </message>
    <message>
        <source>الإقامة</source>
        <translation>Iqama</translation>
    </message>
    <message>
        <source>أوقات الصلاة</source>
        <translation>Prayer times</translation>
    </message>
    <message>
        <source>تنبيهات الأذكار</source>
        <translation>Adhkar reminders</translation>
    </message>
    <message>
        <source>تذكيرات الذكر</source>
        <translation>Dhikr reminders</translation>
    </message>
    <message>
        <source>تذكيرات عامة</source>
        <translation>General reminders</translation>
    </message>
    <message>
        <source>تذكير الختمة</source>
        <translation>Khatma reminders</translation>
    </message>
    <message>
        <source>تذكيرات الصيام</source>
        <translation>Fasting reminders</translation>
    </message>
    <message>
        <source>تذكيرات الحجامة</source>
        <translation>Hijama reminders</translation>
    </message>
    <message>
        <source>تذكيرات الليل</source>
        <translation>Night reminders</translation>
    </message>
    <message>
        <source>تذكيرات الجمعة</source>
        <translation>Friday reminders</translation>
    </message>
    <message>
        <source>تذكيرات النوافل</source>
        <translation>Voluntary prayer reminders</translation>
    </message>
    <message>
        <source>المناسبات الإسلامية</source>
        <translation>Islamic occasions</translation>
    </message>
    <message>
        <source> (صامت)</source>
        <translation> (silent)</translation>
    </message>
    <message>
        <source>أذان كل صلاة في وقتها حسب مدينتك.</source>
        <translation>Each prayer&apos;s adhan on time for your city.</translation>
    </message>
    <message>
        <source>تنبيه قبل الأذان وقبل الشروق بدقائق.</source>
        <translation>A few minutes before the adhan and before sunrise.</translation>
    </message>
    <message>
        <source>تنبيه عند الإقامة وبعد الشروق.</source>
        <translation>At the iqama, and after sunrise.</translation>
    </message>
    <message>
        <source>اقترب الشروق</source>
        <translation>Sunrise soon</translation>
    </message>
    <message>
        <source>بقيت %1 على شروق الشمس، الساعة %2%3. وبالشروق ينتهي وقت الفجر.</source>
        <translation>%1 to sunrise, at %2%3. Fajr time ends at sunrise.</translation>
    </message>
    <message>
        <source>اقترب أذان %1</source>
        <translation>%1 adhan soon</translation>
    </message>
    <message>
        <source>بقيت %1 على الأذان، الساعة %2%3.</source>
        <translation>%1 to the adhan, at %2%3.</translation>
    </message>
    <message>
        <source>حان الآن وقت صلاة %1%2.</source>
        <translation>It is time for %1%2.</translation>
    </message>
    <message>
        <source> الإقامة الساعة %1.</source>
        <translation> Iqama at %1.</translation>
    </message>
    <message>
        <source>أذان %1</source>
        <translation>%1 adhan</translation>
    </message>
    <message>
        <source>الشروق</source>
        <translation>Sunrise</translation>
    </message>
    <message>
        <source>أشرقت الشمس الساعة %1%2، وانتهى وقت الفجر.</source>
        <translation>The sun rose at %1%2. Fajr time has ended.</translation>
    </message>
    <message>
        <source>بعد الشروق</source>
        <translation>After sunrise</translation>
    </message>
    <message>
        <source>مضت %1 على شروق الشمس%2.</source>
        <translation>%1 since sunrise%2.</translation>
    </message>
    <message>
        <source>إقامة صلاة %1</source>
        <translation>%1 iqama</translation>
    </message>
    <message>
        <source>مضت %1 على أذان %2%3، وحان وقت الإقامة.</source>
        <translation>%1 since the %2 adhan%3. Time for the iqama.</translation>
    </message>
    <message>
        <source>الأذان الأول للفجر</source>
        <translation>First Fajr adhan</translation>
    </message>
    <message>
        <source>بقيت %1 على دخول وقت الفجر، الساعة %2%3.</source>
        <translation>Fajr begins in %1, at %2%3.</translation>
    </message>
    <message>
        <source>الثلث الأخير من الليل</source>
        <translation>The last third of the night</translation>
    </message>
    <message>
        <source>دخل الثلث الأخير من الليل%1، وقتٌ يُستجاب فيه الدعاء ويُستحب فيه القيام.</source>
        <translation>The last third of the night has begun%1, a time when du&apos;a is answered and night prayer is recommended.</translation>
    </message>
    <message>
        <source>منتصف الليل</source>
        <translation>Middle of the night</translation>
    </message>
    <message>
        <source>ينتصف الليل الساعة %1%2، وفي الليل بعدُ متسع للقيام والوتر.</source>
        <translation>The night reaches its middle at %1%2. There is still time for night prayer and witr.</translation>
    </message>
    <message>
        <source>صلاة الضحى</source>
        <translation>Duha prayer</translation>
    </message>
    <message>
        <source>الظهر الساعة %1%2، فصلِّ الضحى قبله. ركعتان منها تجزئان عن صدقة كل مَفصِل.</source>
        <translation>Dhuhr is at %1%2; pray Duha before it. Two rak&apos;ahs of it stand for a charity for every joint.</translation>
    </message>
    <message>
        <source>آخر ساعة من الجمعة</source>
        <translation>Friday&apos;s last hour</translation>
    </message>
    <message>
        <source>بقيت %1 على المغرب، الساعة %2%3. أكثِر من الدعاء في آخر ساعة من الجمعة.</source>
        <translation>%1 to Maghrib, at %2%3. Make plenty of du&apos;a in Friday&apos;s last hour.</translation>
    </message>
    <message>
        <source>اختم يومك بأذكار النوم قبل أن تأوي إلى فراشك.</source>
        <translation>End your day with the bedtime adhkar before you sleep.</translation>
    </message>
    <message>
        <source> الفجر غدًا الساعة %1.</source>
        <translation> Fajr tomorrow is at %1.</translation>
    </message>
    <message>
        <source>أذكار النوم</source>
        <translation>Bedtime adhkar</translation>
    </message>
    <message>
        <source>الحجامة غدًا</source>
        <translation>Hijama tomorrow</translation>
    </message>
    <message>
        <source>غدًا %1، من الأيام التي تُستحب فيها الحجامة.</source>
        <translation>Tomorrow is %1, one of the days recommended for hijama.</translation>
    </message>
    <message>
        <source>الأيام البيض</source>
        <translation>The White Days</translation>
    </message>
    <message>
        <source>غدًا %1، من الأيام البيض التي يُستحب صيامها.</source>
        <translation>Tomorrow is %1, one of the White Days it is recommended to fast.</translation>
    </message>
    <message>
        <source> بتوقيت جهازك</source>
        <translation> by your device&apos;s clock</translation>
    </message>
</context>
<context>
    <name>NotificationStatus</name>
    <message>
        <source>مفعّلة</source>
        <translation>On</translation>
    </message>
    <message>
        <source>متوقفة</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>التنبيهات متوقفة حالياً</source>
        <translation>Notifications are off at the moment</translation>
    </message>
    <message>
        <source>%1 عند الأذان</source>
        <translation>%1 at the adhan</translation>
    </message>
    <message>
        <source>%1 د</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>بدون</source>
        <translation>None</translation>
    </message>
    <message>
        <source>بعد الأذان بـ %1 د</source>
        <translation>%1 min after the adhan</translation>
    </message>
    <message>
        <source>بدون إقامة</source>
        <translation>No iqama</translation>
    </message>
    <message>
        <source>الإقامة بعد الأذان بـ %1 د</source>
        <translation>Iqama %1 min after the adhan</translation>
    </message>
    <message>
        <source>التنبيه مضبوط على %1 د</source>
        <translation>The reminder is set to %1 min</translation>
    </message>
    <message>
        <source>لا يُسكت</source>
        <translation>Not silenced</translation>
    </message>
    <message>
        <source>%1 دقيقة</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>%1 دقائق</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>صوت واحد متاح.</source>
        <translation>One voice available.</translation>
    </message>
    <message>
        <source>صوتان متاحان.</source>
        <translation>Two voices available.</translation>
    </message>
    <message>
        <source>%1 أصوات متاحة.</source>
        <translation>%1 voices available.</translation>
    </message>
    <message>
        <source>%1 صوتًا متاحًا.</source>
        <translation>%1 voices available.</translation>
    </message>
    <message>
        <source>جارٍ التنزيل… %1٪</source>
        <translation>Downloading… %1%</translation>
    </message>
    <message>
        <source>تعذّر التنزيل. اضغط لإعادة المحاولة.</source>
        <translation>The download failed. Press to try again.</translation>
    </message>
    <message>
        <source>يُنزَّل مرة واحدة</source>
        <translation>Downloaded once</translation>
    </message>
    <message>
        <source>يُنزَّل مرة واحدة · %1 م.ب</source>
        <translation>Downloaded once · %1 MB</translation>
    </message>
    <message>
        <source>يومياً</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>، </source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Numerals</name>
    <message>
        <source>ص</source>
        <translation>AM</translation>
    </message>
    <message>
        <source>م</source>
        <translation>PM</translation>
    </message>
</context>
<context>
    <name>OnAthanScreen</name>
    <message>
        <source>تنبيه عند دخول وقت الشروق (بدون أذان).</source>
        <translation>A reminder when sunrise comes (without an adhan).</translation>
    </message>
    <message>
        <source>التنبيه عند دخول وقت الصلاة.</source>
        <translation>The alert when the prayer time comes.</translation>
    </message>
    <message>
        <source>يوم الجمعة يُستخدم إعداد «الجمعة» أدناه.</source>
        <translation>On Friday the “Jumuah” setting below is used.</translation>
    </message>
    <message>
        <source>صوت الشروق</source>
        <translation>Sunrise sound</translation>
    </message>
    <message>
        <source>صوت %1</source>
        <translation>%1 sound</translation>
    </message>
    <message>
        <source>اختر صوت تنبيه وقت الشروق.</source>
        <translation>Choose the sound of the sunrise reminder.</translation>
    </message>
    <message>
        <source>اختر أذان الفجر المستخدم عند تفعيل التثويب.</source>
        <translation>Choose the Fajr adhan used when tathwib is on.</translation>
    </message>
    <message>
        <source>اختر المؤذن المستخدم لهذا التنبيه.</source>
        <translation>Choose the muezzin used for this alert.</translation>
    </message>
    <message>
        <source>الجمعة</source>
        <translation>Jumuah</translation>
    </message>
    <message>
        <source>التنبيه عند دخول وقت صلاة الجمعة.</source>
        <translation>The alert when the Jumuah prayer time comes.</translation>
    </message>
    <message>
        <source>يُطبَّق يوم الجمعة عند أذان الظهر فقط.</source>
        <translation>Applies on Friday at the Dhuhr adhan only.</translation>
    </message>
    <message>
        <source>صوت الجمعة</source>
        <translation>Jumuah sound</translation>
    </message>
    <message>
        <source>يُستخدم يوم الجمعة عند دخول وقت الظهر.</source>
        <translation>Used on Friday when Dhuhr time comes.</translation>
    </message>
    <message>
        <source>الأذان الأول للفجر</source>
        <translation>First Fajr adhan</translation>
    </message>
    <message>
        <source>بصوت أذان الفجر، قبل الفجر الثاني الذي تعتمده الأوقاف في الشرق والجنوب.</source>
        <translation>In the Fajr adhan voice, before the second Fajr that the Awqaf uses in the east and south.</translation>
    </message>
    <message>
        <source>بصوت أذان الفجر، قبل الفجر بالمدة التي تختارها.</source>
        <translation>In the Fajr adhan voice, before Fajr by the time you choose.</translation>
    </message>
    <message>
        <source>قبل الفجر بـ</source>
        <translation>Before Fajr by</translation>
    </message>
    <message>
        <source>لم يُنزَّل صوت هذا المؤذن بعد، ويُسمَع «حان الآن موعد الأذان» حتى يكتمل تنزيله.</source>
        <translation>This muezzin&apos;s voice is not downloaded yet, and “It is now time for the adhan” plays until the download is complete.</translation>
    </message>
    <message>
        <source>الأذان الأول قبل الفجر بـ</source>
        <translation>First adhan before Fajr by</translation>
    </message>
    <message>
        <source>الاهتزاز</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>اهتزاز عند وصول التنبيه.</source>
        <translation>Vibrate when the alert arrives.</translation>
    </message>
    <message>
        <source>تثويب الفجر</source>
        <translation>Fajr tathwib</translation>
    </message>
    <message>
        <source>الصلاة خير من النوم.</source>
        <translation>“Prayer is better than sleep.”</translation>
    </message>
    <message>
        <source>الأذان مختصرًا (التكبير فقط)</source>
        <translation>Short adhan (takbir only)</translation>
    </message>
    <message>
        <source>يُسمَع التكبير في أول الأذان ثم يتوقف.</source>
        <translation>The takbir at the start of the adhan plays, then it stops.</translation>
    </message>
    <message>
        <source>وقت الأذان</source>
        <translation>Adhan time</translation>
    </message>
    <message>
        <source>المفتاح يفعّل التنبيه عند دخول الوقت أو يوقفه. «الصوت» يظهر فقط عندما يكون التنبيه مفعّلاً. يوم الجمعة يُستخدم صف «الجمعة» لأذان الظهر.</source>
        <translation>The switch turns the alert at the prayer time on or off. “Sound” shows only when the alert is on. On Friday the “Jumuah” row is used for the Dhuhr adhan.</translation>
    </message>
    <message>
        <source>إيقاف الكل</source>
        <translation>Turn all off</translation>
    </message>
</context>
<context>
    <name>OnboardingStepPoints</name>
    <message>
        <source>الصلاة القادمة</source>
        <translation>Next prayer</translation>
    </message>
    <message>
        <source>مواقيت اليوم</source>
        <translation>Today&apos;s times</translation>
    </message>
    <message>
        <source>آخر صفحة محفوظة</source>
        <translation>Last page kept</translation>
    </message>
    <message>
        <source>تفسير الآية وسماعها</source>
        <translation>Tafsir and recitation</translation>
    </message>
    <message>
        <source>أذكار الصباح والمساء</source>
        <translation>Morning and evening</translation>
    </message>
    <message>
        <source>تسبيح ووِرد شخصي</source>
        <translation>Tasbīḥ and a personal wird</translation>
    </message>
    <message>
        <source>مواقيت مدينتك</source>
        <translation>Your city&apos;s prayer times</translation>
    </message>
    <message>
        <source>القبلة تلقائياً</source>
        <translation>The qibla, automatically</translation>
    </message>
    <message>
        <source>تنبيهات الصلاة</source>
        <translation>Prayer reminders</translation>
    </message>
    <message>
        <source>تذكير أذكار الصباح والمساء</source>
        <translation>Adhkar reminders</translation>
    </message>
    <message>
        <source>يرنّ في الوضع الصامت</source>
        <translation>Rings in silent mode</translation>
    </message>
    <message>
        <source>ملء شاشة القفل</source>
        <translation>Fills the lock screen</translation>
    </message>
</context>
<context>
    <name>OnboardingSteps</name>
    <message>
        <source>الرئيسية</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>الوقت والصلاة القادمة</source>
        <translation>The time and the next prayer</translation>
    </message>
    <message>
        <source>تفتح على الوقت وموعد الصلاة القادمة ومواقيت اليوم، مع اختصارات لما تستخدمه كل يوم.</source>
        <translation>The time, the next prayer and today&apos;s times, with shortcuts for every day.</translation>
    </message>
    <message>
        <source>القرآن</source>
        <translation>Quran</translation>
    </message>
    <message>
        <source>مصحف، ولكل آية أدواتها</source>
        <translation>A mushaf with tools for every ayah</translation>
    </message>
    <message>
        <source>يحفظ آخر صفحة وصلت إليها، وانقر على أي آية لتفسيرها وسماعها ومشاركتها.</source>
        <translation>Keeps your last page. Click any ayah for its tafsir, audio and sharing.</translation>
    </message>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>أذكار الصباح والمساء</source>
        <translation>Morning and evening adhkar</translation>
    </message>
    <message>
        <source>أذكار الصباح والمساء وما بعد الصلاة، مرتبة للقراءة والعد، مع مسبحة ووِرد خاص بك.</source>
        <translation>Morning, evening and after-prayer adhkar, with a tasbīḥ and your own wird.</translation>
    </message>
    <message>
        <source>الموقع</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>تحديد مدينتك</source>
        <translation>Find your city</translation>
    </message>
    <message>
        <source>يُستخدم الموقع لتحديد أقرب مدينة لحساب مواقيت الصلاة والقبلة. يمكن اختيار المدينة يدوياً في أي وقت.</source>
        <translation>Finds the nearest city for prayer times and the qibla. Or pick it yourself.</translation>
    </message>
    <message>
        <source>التنبيهات</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>تنبيهات الصلاة والأذكار</source>
        <translation>Prayer and adhkar reminders</translation>
    </message>
    <message>
        <source>تنبيهات اختيارية لمواقيت الصلاة وأذكار الصباح والمساء، يمكن تفعيلها أو إيقافها لاحقاً من الإعدادات.</source>
        <translation>Optional prayer and adhkar reminders. Turn them on or off in Settings.</translation>
    </message>
    <message>
        <source>منبّه الفجر</source>
        <translation>Fajr alarm</translation>
    </message>
    <message>
        <source>منبّه الفجر بكامل الشاشة</source>
        <translation>A full-screen Fajr alarm</translation>
    </message>
    <message>
        <source>ينبّه لصلاة الفجر برنين يصل حتى في الوضع الصامت، ويظهر بكامل الشاشة عند القفل.</source>
        <translation>Rings for Fajr even in silent mode, and fills the lock screen.</translation>
    </message>
</context>
<context>
    <name>OnboardingTexts</name>
    <message>
        <source>الخطوة %1 من %2</source>
        <translation>Step %1 of %2</translation>
    </message>
    <message>
        <source>استخدام موقعي</source>
        <translation>Use my location</translation>
    </message>
    <message>
        <source>تفعيل التنبيهات</source>
        <translation>Turn on reminders</translation>
    </message>
    <message>
        <source>تفعيل المنبّه</source>
        <translation>Turn on the alarm</translation>
    </message>
    <message>
        <source>أختار المدينة بنفسي</source>
        <translation>Choose myself</translation>
    </message>
    <message>
        <source>ليس الآن</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>لم يُمنح إذن المنبّه. يمكنك تفعيله لاحقاً من الإعدادات.</source>
        <translation>Alarm permission was not given. You can turn it on later in Settings.</translation>
    </message>
    <message>
        <source>لم يُمنح إذن الموقع. يمكنك تغيير ذلك من إعدادات الجهاز.</source>
        <translation>Location permission was not given. You can change this in your device settings.</translation>
    </message>
    <message>
        <source>يمكنك تفعيلها من الإعدادات</source>
        <translation>You can turn them on in Settings</translation>
    </message>
    <message>
        <source>تم تفعيل منبّه الفجر</source>
        <translation>The Fajr alarm is on</translation>
    </message>
    <message>
        <source>يمكنك تفعيله من الإعدادات</source>
        <translation>You can turn it on in Settings</translation>
    </message>
    <message>
        <source>تم ضبط المدينة</source>
        <translation>City set</translation>
    </message>
    <message>
        <source>تخطّي</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>التالي</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>ابدأ</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>نحدد أقرب مدينة…</source>
        <translation>Finding the nearest city…</translation>
    </message>
    <message>
        <source>يأخذ وقتاً أطول من المعتاد، ما زلنا نحاول.</source>
        <translation>This is taking longer than usual. Still trying.</translation>
    </message>
    <message>
        <source>لا يتوفر على هذا الحاسوب مصدر للموقع، أو أنه غير مفعّل. اختر مدينتك بنفسك.</source>
        <translation>This computer has no location source, or it is turned off. Choose your city yourself.</translation>
    </message>
    <message>
        <source>تم ضبط المدينة: </source>
        <translation>City set: </translation>
    </message>
    <message>
        <source>لم يُمنح إذن الموقع.</source>
        <translation>Location permission was not given.</translation>
    </message>
    <message>
        <source>لم نتمكن من تحديد المدينة، اخترها يدوياً.</source>
        <translation>We couldn&apos;t find your city. Please choose it yourself.</translation>
    </message>
    <message>
        <source>ستختار المدينة لاحقاً</source>
        <translation>You&apos;ll choose the city later</translation>
    </message>
    <message>
        <source>لا تظهر على هذا الحاسوب خدمة للإشعارات؛ سيُسمع الأذان داخل البرنامج.</source>
        <translation>No notification service shows on this computer; the adhan will sound in the program.</translation>
    </message>
    <message>
        <source>تم تفعيل التنبيهات، ولا يحتاج سطح المكتب إلى إذن</source>
        <translation>Reminders are on; the desktop needs no permission</translation>
    </message>
</context>
<context>
    <name>OpenStudyPlace</name>
    <message>
        <source>تعذّر فتح هذا الموضع، فقد لا يكون على جهازك الآن.</source>
        <translation>This place could not be opened; it may not be on your device now.</translation>
    </message>
</context>
<context>
    <name>PageBookmarksSheet</name>
    <message>
        <source>الصفحات المحفوظة</source>
        <translation>Saved pages</translation>
    </message>
    <message>
        <source>ابحث برقم الصفحة أو السورة...</source>
        <translation>Search by page number or surah...</translation>
    </message>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>صفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>الجزء %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>لا توجد صفحات محفوظة بعد.</source>
        <translation>No saved pages yet.</translation>
    </message>
    <message>
        <source>لا توجد نتائج مطابقة.</source>
        <translation>No matching results.</translation>
    </message>
    <message numerus="yes">
        <source>%n صفحة</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PageDivisionCue</name>
    <message>
        <source>الجزء %1، الحزب %2</source>
        <translation>Juz %1, hizb %2</translation>
    </message>
    <message>
        <source>الحزب %1</source>
        <translation>Hizb %1</translation>
    </message>
    <message>
        <source>ربع الحزب %1</source>
        <translation>Quarter of hizb %1</translation>
    </message>
    <message>
        <source>نصف الحزب %1</source>
        <translation>Half of hizb %1</translation>
    </message>
    <message>
        <source>ثلاثة أرباع الحزب %1</source>
        <translation>Three quarters of hizb %1</translation>
    </message>
    <message>
        <source>سجدة</source>
        <translation>Sajdah</translation>
    </message>
</context>
<context>
    <name>PlaylistNameDialog</name>
    <message>
        <source>اسم القائمة</source>
        <translation>Playlist name</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>PrayerOffsetSheet</name>
    <message>
        <source>يتغيّر الوقت في التطبيق والتنبيهات.</source>
        <translation>The time changes in the app and the reminders.</translation>
    </message>
    <message>
        <source>تقديم دقيقة</source>
        <translation>One minute earlier</translation>
    </message>
    <message>
        <source>تأخير دقيقة</source>
        <translation>One minute later</translation>
    </message>
    <message>
        <source>إعادة الضبط</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>بدون تعديل</source>
        <translation>No change</translation>
    </message>
    <message>
        <source>تعديل وقت %1</source>
        <translation>Adjust the %1 time</translation>
    </message>
</context>
<context>
    <name>PrayerSilenceScreen</name>
    <message>
        <source>إذن «عدم الإزعاج»</source>
        <translation>“Do Not Disturb” permission</translation>
    </message>
    <message>
        <source>لا يستطيع التطبيق إسكات الهاتف إلا بإذنك بالتحكم في «عدم الإزعاج». ستُفتح صفحة في إعدادات النظام: فعّل فيها «Sabelune» ثم ارجع إلى هنا.</source>
        <translation>The app can silence the phone only with your permission to control “Do Not Disturb”. A page in the system settings will open: turn on “Sabelune” there, then come back here.</translation>
    </message>
    <message>
        <source>فتح الإعدادات</source>
        <translation>Open settings</translation>
    </message>
    <message>
        <source>ليس الآن</source>
        <translation>Not now</translation>
    </message>
    <message>
        <source>يُسكت الهاتف عند الأذان للمدة التي تختارها لكل صلاة، ثم يعود إلى ما كان عليه. وإن غيّرت وضع الصوت بنفسك أثناءها بقي كما اخترت. وإن كان الهاتف صامتًا أو في وضع «عدم الإزعاج» عند الأذان فلا يغيّر شيئًا. ويتجدّد لأسبوع قادم كلما فتحت التطبيق.</source>
        <translation>It silences the phone at the adhan for the time you choose for each prayer, then puts it back as it was. If you change the sound mode yourself in the meantime, it stays as you chose. If the phone is silent or in “Do Not Disturb” at the adhan, nothing is changed. It is renewed for the coming week each time you open the app.</translation>
    </message>
    <message>
        <source>إسكات الهاتف عند الصلاة</source>
        <translation>Silence the phone at prayer</translation>
    </message>
    <message>
        <source>الإذن غير مفعّل</source>
        <translation>Permission not given</translation>
    </message>
    <message>
        <source>لن يُسكت الهاتف حتى تسمح للتطبيق بالتحكم في «عدم الإزعاج». المس لفتح الإعدادات.</source>
        <translation>The phone will not be silenced until you let the app control “Do Not Disturb”. Touch to open the settings.</translation>
    </message>
    <message>
        <source>الوضع</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>صامت</source>
        <translation>Silent</translation>
    </message>
    <message>
        <source>اهتزاز</source>
        <translation>Vibrate</translation>
    </message>
    <message>
        <source>الجمعة</source>
        <translation>Jumuah</translation>
    </message>
    <message>
        <source>المدة من الأذان</source>
        <translation>Time from the adhan</translation>
    </message>
    <message>
        <source>ويوم الجمعة تُحسب مدة الظهر من «الجمعة».</source>
        <translation>On Friday the Dhuhr time is taken from “Jumuah”.</translation>
    </message>
</context>
<context>
    <name>PrayerSoundPicker</name>
    <message>
        <source>%1 اسحب القائمة لرؤية المزيد.</source>
        <translation>%1 Scroll the list to see more.</translation>
    </message>
    <message>
        <source>تعذّر تشغيل «%1»: الملف غير موجود.</source>
        <translation>“%1” could not be played: the file is missing.</translation>
    </message>
    <message>
        <source>لا يتوفر خادم الأصوات في هذه النسخة، فلا يمكن تنزيل هذا الصوت.</source>
        <translation>This version has no voice server, so this voice cannot be downloaded.</translation>
    </message>
</context>
<context>
    <name>PrayerTimesSettingsScreens</name>
    <message>
        <source>التعديل اليدوي</source>
        <translation>Manual adjustment</translation>
    </message>
    <message>
        <source>المواقيت</source>
        <translation>Prayer times</translation>
    </message>
    <message>
        <source>لا تحتاج لتعديل المواقيت يدوياً إلا إذا كان هناك فرق ثابت بين التطبيق والتقويم المعتمد لديك.</source>
        <translation>You only need to adjust the times by hand if there is a steady difference between the app and the calendar you follow.</translation>
    </message>
    <message>
        <source>د</source>
        <translation>m</translation>
    </message>
    <message>
        <source>هذه القيم تضيف أو تطرح دقائق من الوقت المحسوب، وتؤثر في واجهة المواقيت والتنبيهات. ولتعديل صلاة دون الدخول إلى هنا، اضغط مطوّلًا على وقتها في بطاقة «أوقات الصلاة» في الرئيسية.</source>
        <translation>These values add or take away minutes from the worked-out time, and they affect the prayer times screen and the reminders. To adjust a prayer without coming here, press and hold its time in the “Prayer times” card on the home page.</translation>
    </message>
</context>
<context>
    <name>PreFajrMinutesSheet</name>
    <message>
        <source>ساعة</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>ساعة ونصف</source>
        <translation>1 hour 30 min</translation>
    </message>
    <message>
        <source>ساعتان</source>
        <translation>2 hours</translation>
    </message>
    <message>
        <source>اكتب عددًا من %1 إلى %2 دقيقة.</source>
        <translation>Enter a number from %1 to %2 minutes.</translation>
    </message>
    <message>
        <source>تنبيه قبل الفجر بـ</source>
        <translation>Reminder before Fajr by</translation>
    </message>
    <message>
        <source>يصلك التنبيه قبل أذان الفجر بالمدة التي تختارها، حتى 4 ساعات.</source>
        <translation>The reminder reaches you before the Fajr adhan by the time you choose, up to 4 hours.</translation>
    </message>
    <message>
        <source>عدد الدقائق (1 إلى 240)</source>
        <translation>Number of minutes (1 to 240)</translation>
    </message>
    <message>
        <source>دقيقة</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>مخصص</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>اكتب عدد الدقائق بنفسك.</source>
        <translation>Enter the number of minutes yourself.</translation>
    </message>
</context>
<context>
    <name>QaScreens</name>
    <message>
        <source>قاعدة بيانات الدراسة غير مثبّتة على هذا الجهاز</source>
        <translation>The study database is not installed on this device</translation>
    </message>
    <message>
        <source>تعذّر فتح قاعدة بيانات الدراسة</source>
        <translation>The study database could not be opened</translation>
    </message>
    <message>
        <source>اضغط لإظهار الجواب</source>
        <translation>Press to show the answer</translation>
    </message>
    <message>
        <source>القرآن سؤال وجواب</source>
        <translation>The Quran in questions and answers</translation>
    </message>
    <message>
        <source>أسئلة وأجوبة في علوم القرآن وتفسيره وأحكامه.</source>
        <translation>Questions and answers on the sciences of the Quran, its tafsir and its rulings.</translation>
    </message>
</context>
<context>
    <name>QiblaText</name>
    <message>
        <source>دليل المسلم</source>
        <translation>Muslim&apos;s guide</translation>
    </message>
    <message>
        <source>في الخارج أو مسجداً</source>
        <translation>Away from home or looking for a mosque</translation>
    </message>
    <message>
        <source>اتجاه القبلة والمساجد القريبة</source>
        <translation>Qibla direction and nearby mosques</translation>
    </message>
    <message>
        <source>اتجاه القبلة</source>
        <translation>Qibla direction</translation>
    </message>
    <message>
        <source>مساجد قريبة</source>
        <translation>Nearby mosques</translation>
    </message>
    <message>
        <source>يبحث في خرائط جوجل حول موقعك أو مدينتك</source>
        <translation>Searches Google Maps around your location or city</translation>
    </message>
    <message>
        <source>لا نخزّن موقعك على خوادمنا. المساجد تُفتَح في تطبيق الخرائط.</source>
        <translation>We keep your location on no server of ours. Mosques open in the maps app.</translation>
    </message>
    <message>
        <source>تعذّر فتح الخرائط</source>
        <translation>Could not open the maps</translation>
    </message>
    <message>
        <source>تعذّر فتح الخرائط: لا يوجد على هذا الحاسوب برنامج يفتح الروابط</source>
        <translation>Could not open the maps: no program on this computer opens links</translation>
    </message>
    <message>
        <source>أُرسل البحث عن المساجد إلى متصفّح الحاسوب؛ إن لم يظهر فلا متصفّح يفتح الروابط هنا</source>
        <translation>The mosque search went to the computer&apos;s browser; if none shows, no browser opens links here</translation>
    </message>
    <message>
        <source>° من الشمال</source>
        <translation>° from north</translation>
    </message>
    <message>
        <source>تحديد الاتجاه بالبوصلة غير متاح على هذا الجهاز، والاتجاه محسوب من موقعك.</source>
        <translation>This device has no compass; the direction is worked out from your location.</translation>
    </message>
    <message>
        <source>البوصلة</source>
        <translation>Compass</translation>
    </message>
    <message>
        <source>الخريطة</source>
        <translation>Map</translation>
    </message>
    <message>
        <source>لم يتم تحديد المدينة</source>
        <translation>No city chosen</translation>
    </message>
    <message>
        <source>يحتاج تحديد القبلة إلى إذن الموقع</source>
        <translation>Finding the qibla needs location access</translation>
    </message>
    <message>
        <source>اختر مدينتك من الإعدادات لعرض اتجاه القبلة</source>
        <translation>Choose your city in the settings to see the qibla direction</translation>
    </message>
    <message>
        <source>يُرجى السماح بالوصول إلى الموقع</source>
        <translation>Please allow access to your location</translation>
    </message>
    <message>
        <source>فتح الإعدادات</source>
        <translation>Open settings</translation>
    </message>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>لا يتوفر خادم صور الخريطة في هذه النسخة، فلا تظهر صور الأقمار الصناعية.</source>
        <translation>This version has no map imagery server, so no satellite imagery is shown.</translation>
    </message>
    <message>
        <source>تعذّر الوصول إلى خادم صور الخريطة. تحقّق من الاتصال.</source>
        <translation>The map imagery server could not be reached. Check the connection.</translation>
    </message>
    <message>
        <source>لم يُرسل خادم صور الخريطة صورًا لهذا المكان.</source>
        <translation>The map imagery server sent no imagery for this place.</translation>
    </message>
    <message>
        <source>لا يتوفر خادم الخرائط في هذه النسخة، فلا يمكن البحث عن المساجد القريبة.</source>
        <translation>No map server is available in this version, so nearby mosques cannot be searched.</translation>
    </message>
    <message>
        <source>بوصلة شمالها إلى الأعلى وخريطة فضائية</source>
        <translation>A north-up compass and a satellite map</translation>
    </message>
    <message>
        <source>بوصلة شمالها إلى الأعلى</source>
        <translation>A north-up compass</translation>
    </message>
</context>
<context>
    <name>QuranAudioCatalogClient</name>
    <message>
        <source>قائمة القراء التي أرسلها الخادم أكبر من %1 م.ب، فلم تُقبل وبقيت القائمة السابقة.</source>
        <translation>The reciter list the server sent is larger than %1 MB, so it was not accepted and the previous list stays.</translation>
    </message>
    <message>
        <source>حوّل خادم التلاوات الطلب إلى عنوان غير آمن (http)، فلم يُتبع وبقيت القائمة السابقة.</source>
        <translation>The recitation server redirected the request to an insecure address (http), so it was not followed and the previous list stays.</translation>
    </message>
    <message>
        <source>عنوان خادم التلاوات غير آمن (http)، ولا تُقبل إلا العناوين الآمنة (https): %1</source>
        <translation>The recitation server address is insecure (http), and only secure addresses (https) are accepted: %1</translation>
    </message>
    <message>
        <source>ما وصل من خدمة التلاوات ليس قائمة قراء صالحة، فبقيت القائمة السابقة.</source>
        <translation>What the recitation service sent is not a valid list of reciters, so the previous list was kept.</translation>
    </message>
    <message>
        <source>تعذر الوصول إلى خدمة التلاوات. تحقق من الاتصال بالإنترنت ثم أعد المحاولة.</source>
        <translation>The recitation service could not be reached. Check the internet connection, then try again.</translation>
    </message>
    <message>
        <source>ردّت خدمة التلاوات بالخطأ %1 ولم ترسل قائمة القراء، فبقيت القائمة السابقة.</source>
        <translation>The recitation service answered with error %1 and sent no list of reciters, so the previous list stays.</translation>
    </message>
</context>
<context>
    <name>QuranAudioCatalogRefresh</name>
    <message>
        <source>قائمة القراء من الشبكة غير مفعّلة: لم يُحدَّد عنوان خادم التلاوات.</source>
        <translation>The reciter list from the network is off: no recitation server address is set.</translation>
    </message>
    <message>
        <source>عنوان خادم التلاوات غير صالح: %1</source>
        <translation>The recitation server address is not valid: %1</translation>
    </message>
    <message>
        <source>تعذر تحديث فهرس القراء: %1</source>
        <translation>The reciter index could not be updated: %1</translation>
    </message>
    <message>
        <source>تعذر تحديث فهرس القراء.</source>
        <translation>The reciter index could not be updated.</translation>
    </message>
    <message>
        <source>قائمة القراء المحفوظة على الجهاز كانت تالفة فنُحّيت، وتظهر القائمة المضمّنة حتى يصل تحديثها من الخادم.</source>
        <translation>The reciter list kept on this computer was damaged and has been set aside; the built-in list is shown until the server sends an update.</translation>
    </message>
</context>
<context>
    <name>QuranAudioDownloads</name>
    <message>
        <source>انقطع الاتصال. يُستأنف التنزيل وحده حين يعود، أو اضغط «متابعة».</source>
        <translation>The connection was lost. The download resumes by itself when it returns, or press “Continue”.</translation>
    </message>
    <message>
        <source>لا مساحة كافية على الجهاز. أفرغ مساحة ثم اضغط «متابعة».</source>
        <translation>Not enough space on the device. Free some space, then press “Continue”.</translation>
    </message>
    <message>
        <source>تنزيلات لم تكتمل حين أُغلق التطبيق.</source>
        <translation>Downloads that were not complete when the app was closed.</translation>
    </message>
    <message>
        <source>تنزيل غير مكتمل</source>
        <translation>Incomplete download</translation>
    </message>
    <message>
        <source>ملف تالف يحتاج إصلاحاً</source>
        <translation>Damaged file that needs repairing</translation>
    </message>
    <message>
        <source>تعذر حذف السورة: ما زال تنزيلها جارياً. أعد المحاولة بعد قليل.</source>
        <translation>The surah could not be deleted: it is still downloading. Try again in a little while.</translation>
    </message>
    <message>
        <source>لا تتوفر توقيتات هذه السورة.</source>
        <translation>The timings of this surah are not available.</translation>
    </message>
    <message>
        <source>تم تنزيل الصوت وتعذر تنزيل توقيتات الآيات: %1</source>
        <translation>The audio was downloaded but the ayah timings could not be: %1</translation>
    </message>
    <message>
        <source>تعذر تنزيل السورة: %1</source>
        <translation>The surah could not be downloaded: %1</translation>
    </message>
    <message>
        <source>تعذر تنزيل السورة من الخادم (%1).</source>
        <translation>The surah could not be downloaded from the server (%1).</translation>
    </message>
    <message>
        <source>أوقف التنزيل: الملف الذي يرسله الخادم أكبر من أي تسجيل لسورة، فلم يُحفظ.</source>
        <translation>Download stopped: the file the server is sending is larger than any surah recording, so it was not kept.</translation>
    </message>
    <message>
        <source>لم يُنزَّل الملف: عنوانه غير آمن (http)، ولا تُقبل إلا العناوين الآمنة (https).</source>
        <translation>The file was not downloaded: its address is insecure (http), and only secure addresses (https) are accepted.</translation>
    </message>
    <message>
        <source>الملف المحمل ليس ملف MP3 صالحاً. أعد المحاولة.</source>
        <translation>The downloaded file is not a valid MP3 file. Try again.</translation>
    </message>
</context>
<context>
    <name>QuranAudioModule</name>
    <message>
        <source>خدمة التلاوة لم تبدأ في هذا التشغيل.</source>
        <translation>The recitation service did not start in this run.</translation>
    </message>
    <message>
        <source>القارئ</source>
        <translation>Reciter</translation>
    </message>
    <message>
        <source>القراء</source>
        <translation>Reciters</translation>
    </message>
</context>
<context>
    <name>QuranAudioNowPlaying</name>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>سورة %1 - من الآية %2</source>
        <translation>Surah %1 - from ayah %2</translation>
    </message>
    <message>
        <source>تكرار سورة %1 - الآية %2</source>
        <translation>Repeat surah %1 - ayah %2</translation>
    </message>
    <message>
        <source>سورة %1 - الآيات %2-%3</source>
        <translation>Surah %1 - ayahs %2-%3</translation>
    </message>
</context>
<context>
    <name>QuranAudioService</name>
    <message>
        <source>انقطع تحميل ملف التلاوة.</source>
        <translation>Loading the recitation file was cut off.</translation>
    </message>
    <message>
        <source>انقطع تشغيل ملف التلاوة.</source>
        <translation>Playing the recitation file was cut off.</translation>
    </message>
    <message>
        <source>هذا القارئ لم يعد في القائمة.</source>
        <translation>This reciter is no longer in the list.</translation>
    </message>
    <message>
        <source>ملف التلاوة المحلي غير موجود.</source>
        <translation>The local recitation file is missing.</translation>
    </message>
    <message>
        <source>ملف التلاوة المحلي غير مكتمل (%1 بايت). احذف السورة وأعد تنزيلها.</source>
        <translation>The local recitation file is incomplete (%1 bytes). Delete the surah and download it again.</translation>
    </message>
    <message>
        <source>انتهى بث السورة قبل آخرها.</source>
        <translation>The surah&apos;s stream ended before its end.</translation>
    </message>
    <message>
        <source>ملف التلاوة غير موجود في مصدر الصوت الحالي.</source>
        <translation>The recitation file is not in the current audio source.</translation>
    </message>
    <message>
        <source>تعذر تشغيل ملف التلاوة.</source>
        <translation>The recitation file could not be played.</translation>
    </message>
    <message>
        <source>عند الآية %1 من سورة %2</source>
        <translation>at ayah %1 of surah %2</translation>
    </message>
    <message>
        <source>في سورة %1</source>
        <translation>in surah %1</translation>
    </message>
    <message>
        <source>انقطع الاتصال بمصدر التلاوة، فتوقفت %1. اضغط ▶ للمتابعة من حيث توقفت، أو نزّل السورة للاستماع دون اتصال.</source>
        <translation>The connection to the recitation source was lost, so it stopped %1. Press ▶ to continue from where it stopped, or download the surah to listen offline.</translation>
    </message>
    <message>
        <source>تعذر متابعة التلاوة، فتوقفت %1. اضغط ▶ للمتابعة من حيث توقفت.</source>
        <translation>The recitation could not go on, so it stopped %1. Press ▶ to continue from where it stopped.</translation>
    </message>
    <message>
        <source>هذا القارئ</source>
        <translation>This reciter</translation>
    </message>
    <message>
        <source>%1 لم يسجّل سورة %2.</source>
        <translation>%1 has not recorded surah %2.</translation>
    </message>
    <message>
        <source>نهاية المقطع يجب أن تكون بعد بدايته.</source>
        <translation>The end of the passage must come after its start.</translation>
    </message>
    <message>
        <source>لا يوجد مقطع للتشغيل.</source>
        <translation>No passage to play.</translation>
    </message>
    <message>
        <source>تعذر فتح مصدر التلاوة أو جهاز الصوت.</source>
        <translation>The recitation&apos;s source or the audio device could not be opened.</translation>
    </message>
</context>
<context>
    <name>QuranHub</name>
    <message>
        <source>ابدأ القراءة</source>
        <translation>Start reading</translation>
    </message>
    <message>
        <source>اضغط للبدء</source>
        <translation>Press to start</translation>
    </message>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>آخر موضع</source>
        <translation>Last place</translation>
    </message>
    <message>
        <source>صفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>جزء %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>بحث</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>القرآن</source>
        <translation>Quran</translation>
    </message>
    <message>
        <source>ورد اليوم</source>
        <translation>Today&apos;s wird</translation>
    </message>
    <message>
        <source>محتواك</source>
        <translation>Your content</translation>
    </message>
    <message>
        <source>المحفوظات</source>
        <translation>Bookmarks</translation>
    </message>
    <message>
        <source>الصفحات المحفوظة</source>
        <translation>Saved pages</translation>
    </message>
    <message>
        <source>الملاحظات</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>ملاحظات الآيات</source>
        <translation>Ayah notes</translation>
    </message>
    <message>
        <source>إعدادات القارئ</source>
        <translation>Reader settings</translation>
    </message>
    <message>
        <source>الخط والعرض والتفضيلات</source>
        <translation>Font, display and preferences</translation>
    </message>
    <message>
        <source>متابعة القراءة</source>
        <translation>Continue reading</translation>
    </message>
    <message>
        <source>المصحف</source>
        <translation>Mushaf</translation>
    </message>
    <message>
        <source>الفهرس</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>القراء</source>
        <translation>Reciters</translation>
    </message>
    <message>
        <source>الدراسة</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>ابدأ ختمة جديدة</source>
        <translation>Start a new khatma</translation>
    </message>
    <message>
        <source>تتبع وردك اليومي بسهولة</source>
        <translation>Follow your daily wird with ease</translation>
    </message>
    <message>
        <source>الورد %1 من %2</source>
        <translation>Wird %1 of %2</translation>
    </message>
    <message>
        <source>أُنجز</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>إحصائيات القراءة</source>
        <translation>Reading statistics</translation>
    </message>
    <message>
        <source>التفاصيل</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>اليوم</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>الأسبوع</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>تتابع</source>
        <translation>Streak</translation>
    </message>
    <message>
        <source>مراجعة</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>ابدأ الورد</source>
        <translation>Start the wird</translation>
    </message>
</context>
<context>
    <name>QuranPlaylistsScreen</name>
    <message>
        <source>فارغة</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>%1 · %2 قراء</source>
        <translation>%1 · %2 reciters</translation>
    </message>
    <message>
        <source>لا قوائم بعد</source>
        <translation>No playlists yet</translation>
    </message>
    <message>
        <source>شغّل ما تحب، ثم احفظ قائمة التشغيل من زر القائمة في المشغّل.</source>
        <translation>Play what you like, then save the playlist from the queue button in the player.</translation>
    </message>
    <message>
        <source>سورة واحدة</source>
        <translation>1 surah</translation>
    </message>
    <message>
        <source>سورتان</source>
        <translation>2 surahs</translation>
    </message>
    <message>
        <source>%1 سور</source>
        <translation>%1 surahs</translation>
    </message>
    <message>
        <source>%1 سورة</source>
        <translation>%1 surahs</translation>
    </message>
    <message>
        <source>قائمة جديدة</source>
        <translation>New playlist</translation>
    </message>
    <message>
        <source>قوائم التلاوة</source>
        <translation>Recitation playlists</translation>
    </message>
    <message>
        <source>تشغيل القائمة</source>
        <translation>Play playlist</translation>
    </message>
    <message>
        <source>حُذفت هذه القائمة</source>
        <translation>This playlist was deleted</translation>
    </message>
    <message>
        <source>إعادة تسمية</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>حذف القائمة</source>
        <translation>Delete playlist</translation>
    </message>
    <message>
        <source>لا سور في هذه القائمة بعد.
أضِف سورة من صفحة القارئ.</source>
        <translation>No surahs in this playlist yet.
Add a surah from the reciter&apos;s page.</translation>
    </message>
    <message>
        <source>إزالة من القائمة</source>
        <translation>Remove from playlist</translation>
    </message>
    <message>
        <source>حذف «%1»؟</source>
        <translation>Delete “%1”?</translation>
    </message>
    <message>
        <source>لا يمكن التراجع. لن تُحذف أي تلاوة محمّلة.</source>
        <translation>This cannot be undone. No downloaded recitation will be deleted.</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>QuranQueueSheet</name>
    <message>
        <source>تكرار القائمة</source>
        <translation>Repeat queue</translation>
    </message>
    <message>
        <source>تكرار السورة</source>
        <translation>Repeat surah</translation>
    </message>
    <message>
        <source>بلا تكرار</source>
        <translation>No repeat</translation>
    </message>
    <message>
        <source>مشغل التلاوة غير مهيأ</source>
        <translation>The recitation player is not ready</translation>
    </message>
    <message>
        <source>قائمة التشغيل</source>
        <translation>Queue</translation>
    </message>
    <message>
        <source>لا شيء في قائمة التشغيل</source>
        <translation>Nothing in the queue</translation>
    </message>
    <message>
        <source>التالي</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>لا شيء بعدها</source>
        <translation>Nothing after it</translation>
    </message>
    <message>
        <source>%1 في الانتظار</source>
        <translation>%1 waiting</translation>
    </message>
    <message>
        <source>تعود القائمة إلى أولها</source>
        <translation>The queue returns to its start</translation>
    </message>
    <message>
        <source>تنتهي التلاوة عند نهاية هذه السورة</source>
        <translation>Recitation ends at the end of this surah</translation>
    </message>
    <message>
        <source>ترتيب عشوائي</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>أضف إلى قائمة</source>
        <translation>Add to playlist</translation>
    </message>
    <message>
        <source>و%1 بعدها</source>
        <translation>and %1 after it</translation>
    </message>
    <message>
        <source>احفظ هذه القائمة</source>
        <translation>Save this queue</translation>
    </message>
    <message>
        <source>%1 سورة</source>
        <translation>%1 surahs</translation>
    </message>
    <message>
        <source>قوائمي المحفوظة</source>
        <translation>My saved playlists</translation>
    </message>
    <message>
        <source>احفظ القائمة</source>
        <translation>Save playlist</translation>
    </message>
    <message>
        <source>حُفظت القائمة</source>
        <translation>Playlist saved</translation>
    </message>
    <message>
        <source>قوائم التلاوة</source>
        <translation>Recitation playlists</translation>
    </message>
</context>
<context>
    <name>QuranReaderSettings</name>
    <message>
        <source>لا</source>
        <translation>No</translation>
    </message>
    <message>
        <source>تُتلى كل آية مرة واحدة.</source>
        <translation>Each ayah is recited once.</translation>
    </message>
    <message>
        <source>تتكرر الآية التي تبدأ منها بلا توقف.</source>
        <translation>The ayah you start from repeats without stopping.</translation>
    </message>
    <message>
        <source>تُتلى كل آية %1، ثم التي بعدها.</source>
        <translation>Each ayah is recited %1, then the next one.</translation>
    </message>
    <message>
        <source>سرعة التلاوة الطبيعية.</source>
        <translation>Normal recitation speed.</translation>
    </message>
    <message>
        <source>تلاوة أسرع.</source>
        <translation>Faster recitation.</translation>
    </message>
    <message>
        <source>تلاوة أبطأ، مناسبة للتعلّم.</source>
        <translation>Slower recitation, suited to learning.</translation>
    </message>
    <message>
        <source>إعدادات القرآن</source>
        <translation>Quran settings</translation>
    </message>
    <message>
        <source>خيارات القراءة والعرض الخاصة بالمصحف.</source>
        <translation>Reading and display options for the mushaf.</translation>
    </message>
    <message>
        <source>التمرير المستمر</source>
        <translation>Continuous scrolling</translation>
    </message>
    <message>
        <source>الصفحات تتدفق للأسفل بعرض مريح للقراءة.</source>
        <translation>Pages flow downward at a comfortable reading width.</translation>
    </message>
    <message>
        <source>صفحتان متقابلتان، والعجلة تقلب الصفحة.</source>
        <translation>Two facing pages; the wheel turns the page.</translation>
    </message>
    <message>
        <source>وضع OLED</source>
        <translation>OLED mode</translation>
    </message>
    <message>
        <source>خلفية سوداء بالكامل على شاشات OLED.</source>
        <translation>Fully black background on OLED screens.</translation>
    </message>
    <message>
        <source>يُفعَّل مع النمط الداكن.</source>
        <translation>Works with the dark theme.</translation>
    </message>
    <message>
        <source>بيانات الصفحة</source>
        <translation>Page details</translation>
    </message>
    <message>
        <source>إظهار السورة والجزء ورقم الصفحة عند اختفاء الأزرار.</source>
        <translation>Show the surah, juz and page number when the buttons are hidden.</translation>
    </message>
    <message>
        <source>تنبيه الأجزاء والأحزاب</source>
        <translation>Juz and hizb notice</translation>
    </message>
    <message>
        <source>اسم الجزء أو الحزب عند بدايته.</source>
        <translation>The name of the juz or hizb where it begins.</translation>
    </message>
    <message>
        <source>تنبيه السجدة</source>
        <translation>Sajdah notice</translation>
    </message>
    <message>
        <source>إشارة قصيرة حين تبلغ صفحة فيها سجدة.</source>
        <translation>A short sign when you reach a page with a sajdah.</translation>
    </message>
    <message>
        <source>إخفاء الأزرار تلقائياً</source>
        <translation>Hide buttons automatically</translation>
    </message>
    <message>
        <source>يبقى المصحف هادئاً بعد ثوانٍ من السكون.</source>
        <translation>The mushaf stays calm after a few idle seconds.</translation>
    </message>
    <message>
        <source>الصفحة كاملة بإطارها</source>
        <translation>Full page with its frame</translation>
    </message>
    <message>
        <source>الصفحة كما طُبعت بإطارها وحاشيتها.</source>
        <translation>The page as printed, with its frame and margin.</translation>
    </message>
    <message>
        <source>طيّة الصفحة</source>
        <translation>Page fold</translation>
    </message>
    <message>
        <source>خط خفيف على طرف الصفحة وعند كعبها.</source>
        <translation>A faint line at the page&apos;s edge and spine.</translation>
    </message>
    <message>
        <source>بطاقة العودة</source>
        <translation>Return card</translation>
    </message>
    <message>
        <source>صورة صغيرة للصفحة التي كنت فيها بعد القفز، تعود إليها بلمسة.</source>
        <translation>A small picture of the page you were on after a jump; one touch takes you back.</translation>
    </message>
    <message>
        <source>إبقاء الشاشة مضاءة</source>
        <translation>Keep the screen on</translation>
    </message>
    <message>
        <source>لا تنطفئ الشاشة ما دام المصحف أمامك.</source>
        <translation>The screen stays on while the mushaf is open.</translation>
    </message>
    <message>
        <source>تنطفئ الشاشة حسب إعدادات الجهاز.</source>
        <translation>The screen turns off as the device settings say.</translation>
    </message>
    <message>
        <source>المظهر</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>القراءة</source>
        <translation>Reading</translation>
    </message>
    <message>
        <source>الأرقام العربية الشرقية</source>
        <translation>Eastern Arabic numerals</translation>
    </message>
    <message>
        <source>تظهر الأرقام بصيغة ١٢٣.</source>
        <translation>Numbers appear as ١٢٣.</translation>
    </message>
    <message>
        <source>تظهر الأرقام بصيغة 123.</source>
        <translation>Numbers appear as 123.</translation>
    </message>
    <message>
        <source>تمييز الآية أثناء التلاوة</source>
        <translation>Highlight the ayah during recitation</translation>
    </message>
    <message>
        <source>يظهر ظل خفيف على الآية التي تُتلى الآن، وتتبعها الصفحة.</source>
        <translation>A light shade marks the ayah being recited, and the page follows it.</translation>
    </message>
    <message>
        <source>لا تُظلَّل الآية التي تُتلى، ولا تتبعها الصفحة.</source>
        <translation>The ayah being recited is not shaded, and the page does not follow it.</translation>
    </message>
    <message>
        <source>الصوت</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>تكرار الآية</source>
        <translation>Repeat ayah</translation>
    </message>
    <message>
        <source>سرعة التلاوة</source>
        <translation>Recitation speed</translation>
    </message>
    <message>
        <source>دراسة الآية</source>
        <translation>Ayah study</translation>
    </message>
    <message>
        <source>حجم نص الدراسة</source>
        <translation>Study text size</translation>
    </message>
    <message>
        <source>التفسير</source>
        <translation>Tafsir</translation>
    </message>
    <message>
        <source>تصفح تفسير آيات القرآن الكريم.</source>
        <translation>Browse the tafsir of the ayahs of the Holy Quran.</translation>
    </message>
    <message>
        <source>الترجمة</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>ترجمة آيات القرآن.</source>
        <translation>Translation of the Quran&apos;s ayahs.</translation>
    </message>
    <message>
        <source>الإعراب</source>
        <translation>I&apos;rab</translation>
    </message>
    <message>
        <source>إعراب كلمات الآية.</source>
        <translation>Grammatical analysis of the ayah&apos;s words.</translation>
    </message>
    <message>
        <source>معاني الكلمات</source>
        <translation>Word meanings</translation>
    </message>
    <message>
        <source>شرح كل كلمة من كتب ألفاظ القرآن وغريبه.</source>
        <translation>Each word explained from books on the Quran&apos;s words and rare terms.</translation>
    </message>
    <message>
        <source>مشكل الإعراب</source>
        <translation>Difficult i&apos;rab</translation>
    </message>
    <message>
        <source>وجوه الإعراب من المجتبى لأحمد الخراط والتبيان لأبي البقاء العكبري.</source>
        <translation>Grammatical readings from al-Mujtaba by Ahmad al-Kharrat and al-Tibyan by Abu al-Baqa al-Ukbari.</translation>
    </message>
    <message>
        <source>البلاغة</source>
        <translation>Rhetoric</translation>
    </message>
    <message>
        <source>ملاحظات بلاغية من ١٠ آلاف نصّ.</source>
        <translation>Rhetorical notes from 10 thousand texts.</translation>
    </message>
    <message>
        <source>موضوع الآية</source>
        <translation>Ayah topic</translation>
    </message>
    <message>
        <source>تصنيف موضوعي من ٦١٠٠ موضوع قرآني.</source>
        <translation>Topical index of 6,100 Quranic topics.</translation>
    </message>
    <message>
        <source>أسباب النزول</source>
        <translation>Occasions of revelation</translation>
    </message>
    <message>
        <source>سياق نزول الآيات.</source>
        <translation>The context in which the ayahs were revealed.</translation>
    </message>
    <message>
        <source>المتشابهات</source>
        <translation>Similar ayahs</translation>
    </message>
    <message>
        <source>آيات تشتبه على الحفاظ.</source>
        <translation>Ayahs that memorisers confuse.</translation>
    </message>
    <message>
        <source>وقفات</source>
        <translation>Reflections</translation>
    </message>
    <message>
        <source>تأملات وتدبّرات من أهل العلم، ٣٧ ألف وقفة.</source>
        <translation>Reflections and contemplations from scholars, 37 thousand in all.</translation>
    </message>
    <message>
        <source>القراءات</source>
        <translation>Qira&apos;at</translation>
    </message>
    <message>
        <source>اختلافات القراءات العشر مصنّفة بحسب الكلمة.</source>
        <translation>Differences among the ten readings, sorted by word.</translation>
    </message>
    <message>
        <source>%1٪ · للتفسير والإعراب وسائر أدوات الدراسة.</source>
        <translation>%1% · for tafsir, i&apos;rab and the other study tools.</translation>
    </message>
</context>
<context>
    <name>QuranRecitersScreen</name>
    <message>
        <source>جديد</source>
        <translation>New</translation>
    </message>
    <message>
        <source>غير مكتمل</source>
        <translation>Incomplete</translation>
    </message>
    <message>
        <source>عمودان</source>
        <translation>Two columns</translation>
    </message>
    <message>
        <source>ثلاثة أعمدة</source>
        <translation>Three columns</translation>
    </message>
    <message>
        <source>قائمة</source>
        <translation>List</translation>
    </message>
    <message>
        <source>قائمة بالأسماء</source>
        <translation>List of names</translation>
    </message>
    <message>
        <source>جاري تحميل القراء</source>
        <translation>Loading reciters</translation>
    </message>
    <message>
        <source>تعذر تحميل قائمة القراء</source>
        <translation>Could not load the reciters list</translation>
    </message>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>القراء</source>
        <translation>Reciters</translation>
    </message>
    <message>
        <source>القارئ المحدد</source>
        <translation>Selected reciter</translation>
    </message>
    <message>
        <source>كل القراء</source>
        <translation>All reciters</translation>
    </message>
    <message>
        <source>ترتيب القراء</source>
        <translation>Reciter order</translation>
    </message>
    <message>
        <source>اسحب القارئ إلى حيث تريده</source>
        <translation>Drag a reciter to where you want it</translation>
    </message>
    <message>
        <source>الافتراضي</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>تم</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>تراجع</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>عاد الترتيب الافتراضي</source>
        <translation>Default order restored</translation>
    </message>
    <message>
        <source>تأتي قائمة القراء من خدمة التلاوات العامة، وتحتاج إلى الاتصال بالإنترنت مرة واحدة، ثم تبقى محفوظة على الجهاز.</source>
        <translation>The list of reciters comes from the public recitation service. It needs an internet connection once, then it stays saved on this device.</translation>
    </message>
</context>
<context>
    <name>QuranSearchScreen</name>
    <message>
        <source>ابحث بكلمة أو جزء من آية...</source>
        <translation>Search by a word or part of an ayah...</translation>
    </message>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>تعذّر العثور على موضع هذه الآية في خريطة المصحف الليبي.</source>
        <translation>Could not find where this ayah is in the mushaf map.</translation>
    </message>
    <message>
        <source>%1 · آية %2</source>
        <translation>%1 · ayah %2</translation>
    </message>
    <message>
        <source>الآيات</source>
        <translation>Ayahs</translation>
    </message>
    <message>
        <source>ضمن كلمة أطول</source>
        <translation>Within a longer word</translation>
    </message>
    <message>
        <source>ألفاظ قريبة في الرسم</source>
        <translation>Words spelled alike</translation>
    </message>
    <message>
        <source>لم ترد الكلمة بهذا الرسم. هذه ألفاظ قريبة منها في الرسم.</source>
        <translation>The word does not appear with this spelling. These words are spelled close to it.</translation>
    </message>
    <message>
        <source>%1، %2 مرة</source>
        <translation>%1, %2 times</translation>
    </message>
    <message>
        <source>ابحث في القرآن</source>
        <translation>Search the Quran</translation>
    </message>
    <message>
        <source>اكتب كلمة أو جزءاً من آية (حرفان على الأقل)، ثم اختر النتيجة للانتقال إليها في المصحف.</source>
        <translation>Type a word or part of an ayah (at least two letters), then choose a result to go to it in the mushaf.</translation>
    </message>
    <message>
        <source>تابع الكتابة</source>
        <translation>Keep typing</translation>
    </message>
    <message>
        <source>اكتب حرفين على الأقل للبحث. يمكنك أيضاً كتابة الألف بأي شكل (أ، إ، آ، ٱ).</source>
        <translation>Type at least two letters to search. You can write alif in any form (أ، إ، آ، ٱ).</translation>
    </message>
    <message>
        <source>لا نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>جرّب كلمة أخرى. اكتبها كما تُكتب اليوم، والتشكيل لا يلزم.</source>
        <translation>Try another word. Write it as it is spelled today; diacritics are not needed.</translation>
    </message>
</context>
<context>
    <name>ReaderAutoScrollRow</name>
    <message>
        <source>جاري التمرير</source>
        <translation>Scrolling</translation>
    </message>
    <message>
        <source>تمرير تلقائي</source>
        <translation>Auto-scroll</translation>
    </message>
    <message>
        <source>إبطاء التمرير</source>
        <translation>Scroll slower</translation>
    </message>
    <message>
        <source>تسريع التمرير</source>
        <translation>Scroll faster</translation>
    </message>
    <message>
        <source>إيقاف التمرير التلقائي</source>
        <translation>Stop auto-scroll</translation>
    </message>
    <message>
        <source>تشغيل التمرير التلقائي</source>
        <translation>Start auto-scroll</translation>
    </message>
</context>
<context>
    <name>ReaderMenu</name>
    <message>
        <source>أدوات</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>عرض الصفحات</source>
        <translation>Page view</translation>
    </message>
    <message>
        <source>التفسير تحت الآيات</source>
        <translation>Tafsir under the ayahs</translation>
    </message>
    <message>
        <source>كل آية وتحتها تفسيرها</source>
        <translation>Each ayah with its tafsir beneath it</translation>
    </message>
    <message>
        <source>المحفوظات</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>الصفحات المحفوظة</source>
        <translation>Saved pages</translation>
    </message>
    <message>
        <source>الملاحظات</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>ملاحظاتك على الآيات</source>
        <translation>Your notes on the ayahs</translation>
    </message>
    <message>
        <source>ختمتي</source>
        <translation>My khatma</translation>
    </message>
    <message>
        <source>تتبع قراءتك للقرآن الكريم</source>
        <translation>Track your reading of the Holy Quran</translation>
    </message>
    <message>
        <source>إحصائيات</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>صفحاتك المقروءة أسبوعيًا</source>
        <translation>Your pages read each week</translation>
    </message>
    <message>
        <source>البحث</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>البحث في القرآن الكريم</source>
        <translation>Search the Holy Quran</translation>
    </message>
    <message>
        <source>التفسير</source>
        <translation>Tafsir</translation>
    </message>
    <message>
        <source>تصفح تفسير آيات القرآن</source>
        <translation>Browse the tafsir of the Quran&apos;s ayahs</translation>
    </message>
    <message>
        <source>الترجمة</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>ترجمة آيات القرآن</source>
        <translation>Translation of the Quran&apos;s ayahs</translation>
    </message>
    <message>
        <source>الإعراب</source>
        <translation>I&apos;rab</translation>
    </message>
    <message>
        <source>إعراب الآيات كلمةً كلمة</source>
        <translation>Grammatical analysis of the ayahs, word by word</translation>
    </message>
    <message>
        <source>معاني الكلمات</source>
        <translation>Word meanings</translation>
    </message>
    <message>
        <source>شرح كل كلمة من كتب ألفاظ القرآن</source>
        <translation>Each word explained from books on the Quran&apos;s words</translation>
    </message>
    <message>
        <source>مشكل الإعراب</source>
        <translation>Difficult i&apos;rab</translation>
    </message>
    <message>
        <source>البلاغة</source>
        <translation>Rhetoric</translation>
    </message>
    <message>
        <source>ملاحظات بلاغية على الآيات</source>
        <translation>Rhetorical notes on the ayahs</translation>
    </message>
    <message>
        <source>الموضوعات</source>
        <translation>Topics</translation>
    </message>
    <message>
        <source>تصنيف موضوعي للآيات</source>
        <translation>Topical index of the ayahs</translation>
    </message>
    <message>
        <source>أسباب النزول</source>
        <translation>Occasions of revelation</translation>
    </message>
    <message>
        <source>سياق نزول الآيات</source>
        <translation>The context in which the ayahs were revealed</translation>
    </message>
    <message>
        <source>المتشابهات</source>
        <translation>Similar ayahs</translation>
    </message>
    <message>
        <source>آيات تشتبه على الحفاظ</source>
        <translation>Ayahs that memorisers confuse</translation>
    </message>
    <message>
        <source>وقفات</source>
        <translation>Reflections</translation>
    </message>
    <message>
        <source>تأملات وتدبّرات من أهل العلم</source>
        <translation>Reflections and contemplations from scholars</translation>
    </message>
    <message>
        <source>القراءات</source>
        <translation>Qira&apos;at</translation>
    </message>
    <message>
        <source>اختلافات القراءات العشر</source>
        <translation>Differences among the ten readings</translation>
    </message>
    <message>
        <source>اختبار معاني الكلمات</source>
        <translation>Word meanings quiz</translation>
    </message>
    <message>
        <source>معنى الكلمة في آيتها، سورةً سورة</source>
        <translation>A word&apos;s meaning in its ayah, surah by surah</translation>
    </message>
    <message>
        <source>محتوى</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>تفسير وإعراب ومعانٍ وغيرها</source>
        <translation>Tafsir, i&apos;rab, meanings and more</translation>
    </message>
    <message>
        <source>الاستماع</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>القراء والتلاوات</source>
        <translation>Reciters and recitations</translation>
    </message>
    <message>
        <source>المساعدة</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>دليل استخدام التطبيق</source>
        <translation>Guide to using the app</translation>
    </message>
    <message>
        <source>شارك التطبيق</source>
        <translation>Share the app</translation>
    </message>
    <message>
        <source>ادعُ أحبّاءك للاستفادة</source>
        <translation>Invite your loved ones to benefit</translation>
    </message>
    <message>
        <source>حول التطبيق</source>
        <translation>About the app</translation>
    </message>
    <message>
        <source>الإصدار والمصادر</source>
        <translation>Version and sources</translation>
    </message>
    <message>
        <source>تواصل معنا</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>رسالة أو استفسار</source>
        <translation>A message or question</translation>
    </message>
    <message>
        <source>إغلاق القائمة</source>
        <translation>Close menu</translation>
    </message>
    <message>
        <source>الصفحات مصغّرةً للتقليب السريع</source>
        <translation>The pages shrunk for quick leafing</translation>
    </message>
    <message>
        <source>قيّم التطبيق</source>
        <translation>Rate the app</translation>
    </message>
    <message>
        <source>صفحته في المتجر</source>
        <translation>Its page in the store</translation>
    </message>
    <message>
        <source>المجتبى لأحمد الخراط والتبيان لأبي البقاء العكبري</source>
        <translation>Al-Mujtaba by Ahmad al-Kharrat and Al-Tibyan by Abu al-Baqa al-Ukbari</translation>
    </message>
</context>
<context>
    <name>ReaderPageChrome</name>
    <message>
        <source>إزالة علامة الصفحة</source>
        <translation>Remove page bookmark</translation>
    </message>
    <message>
        <source>حفظ الصفحة</source>
        <translation>Save page</translation>
    </message>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>صفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>الحزب %1</source>
        <translation>Hizb %1</translation>
    </message>
    <message>
        <source>الصفحات المحفوظة</source>
        <translation>Saved pages</translation>
    </message>
</context>
<context>
    <name>ReaderPlayerBar</name>
    <message>
        <source>أغلق المشغل</source>
        <translation>Close player</translation>
    </message>
    <message>
        <source>اطوِ المشغل</source>
        <translation>Collapse player</translation>
    </message>
    <message>
        <source>افتح المشغل</source>
        <translation>Open player</translation>
    </message>
    <message>
        <source>التنزيلات</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>إعدادات القرآن</source>
        <translation>Quran settings</translation>
    </message>
    <message>
        <source>قائمة التلاوة</source>
        <translation>Recitation queue</translation>
    </message>
    <message>
        <source>الآية السابقة</source>
        <translation>Previous ayah</translation>
    </message>
    <message>
        <source>رجوع ١٠ ثوانٍ</source>
        <translation>Back 10 seconds</translation>
    </message>
    <message>
        <source>الآية التالية</source>
        <translation>Next ayah</translation>
    </message>
    <message>
        <source>تقديم ١٠ ثوانٍ</source>
        <translation>Forward 10 seconds</translation>
    </message>
    <message>
        <source>رجوع 10 ثوان</source>
        <translation>Back 10 seconds</translation>
    </message>
    <message>
        <source>تقديم 10 ثوان</source>
        <translation>Forward 10 seconds</translation>
    </message>
    <message>
        <source>إيقاف مؤقت</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>تشغيل</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>قائمة التشغيل</source>
        <translation>Queue</translation>
    </message>
    <message>
        <source>المقطع السابق</source>
        <translation>Previous track</translation>
    </message>
    <message>
        <source>المقطع التالي</source>
        <translation>Next track</translation>
    </message>
    <message>
        <source>رجوع 30 ثانية</source>
        <translation>Back 30 seconds</translation>
    </message>
    <message>
        <source>تقديم 30 ثانية</source>
        <translation>Forward 30 seconds</translation>
    </message>
    <message>
        <source>إنهاء الاستماع</source>
        <translation>Stop listening</translation>
    </message>
</context>
<context>
    <name>ReaderRecitation</name>
    <message>
        <source>تنزيل هذه السورة يحتاج إصلاحاً. افتح لوحة القراء لإعادة التحميل.</source>
        <translation>This surah&apos;s download needs repair. Open the reciters panel to download it again.</translation>
    </message>
    <message>
        <source>توقفت التلاوة عند سورة %1، الآية %2</source>
        <translation>Recitation stopped at Surah %1, ayah %2</translation>
    </message>
    <message>
        <source>توقفت التلاوة في سورة %1</source>
        <translation>Recitation stopped in Surah %1</translation>
    </message>
    <message>
        <source>تابع الاستماع</source>
        <translation>Continue listening</translation>
    </message>
</context>
<context>
    <name>ReaderReturnCard</name>
    <message>
        <source>العودة إلى الصفحة %1</source>
        <translation>Back to page %1</translation>
    </message>
    <message>
        <source>العودة إلى %1</source>
        <translation>Back to %1</translation>
    </message>
    <message>
        <source>أبعد البطاقة</source>
        <translation>Dismiss the card</translation>
    </message>
</context>
<context>
    <name>ReaderSearchBar</name>
    <message>
        <source>ابحث في القرآن</source>
        <translation>Search the Quran</translation>
    </message>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>صفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>النتيجة السابقة</source>
        <translation>Previous result</translation>
    </message>
    <message>
        <source>النتيجة التالية</source>
        <translation>Next result</translation>
    </message>
    <message>
        <source>إغلاق نتائج البحث</source>
        <translation>Close search results</translation>
    </message>
    <message>
        <source>النتيجة %1 من %2</source>
        <translation>Result %1 of %2</translation>
    </message>
</context>
<context>
    <name>ReaderShare</name>
    <message>
        <source>تعذّرت مشاركة الصورة</source>
        <translation>Could not share the image</translation>
    </message>
    <message>
        <source>مشاركة صورة</source>
        <translation>Share as image</translation>
    </message>
    <message>
        <source>بخط المصحف نفسه، مع النص ورابطه</source>
        <translation>In the mushaf&apos;s own script, with the text and its link</translation>
    </message>
    <message>
        <source>مشاركة النص</source>
        <translation>Share as text</translation>
    </message>
    <message>
        <source>النص ومرجعه ورابط يفتحه في المصحف</source>
        <translation>The text, its reference and a link that opens it in the mushaf</translation>
    </message>
    <message>
        <source>تخصيص الصورة</source>
        <translation>Customise the image</translation>
    </message>
    <message>
        <source>اختر الخلفية والشكل قبل المشاركة</source>
        <translation>Choose the background and style before sharing</translation>
    </message>
    <message>
        <source>مشاركة المقطع</source>
        <translation>Share passage</translation>
    </message>
    <message>
        <source>مشاركة الآية</source>
        <translation>Share ayah</translation>
    </message>
    <message>
        <source>تصدير سورة %1</source>
        <translation>Export Surah %1</translation>
    </message>
    <message>
        <source>صورة لكل صفحة</source>
        <translation>One image per page</translation>
    </message>
    <message>
        <source>ملف PDF</source>
        <translation>PDF file</translation>
    </message>
    <message>
        <source>صور الصفحات في ملف واحد</source>
        <translation>The page images in one file</translation>
    </message>
    <message>
        <source>صور الصفحات</source>
        <translation>Page images</translation>
    </message>
    <message>
        <source>صورة الآية</source>
        <translation>Ayah image</translation>
    </message>
    <message>
        <source>جارٍ تجهيز الصورة…</source>
        <translation>Preparing the image…</translation>
    </message>
    <message>
        <source>جارٍ تجهيز الآية…</source>
        <translation>Preparing the ayah…</translation>
    </message>
    <message>
        <source>تعذّر تجهيز صورة المقطع</source>
        <translation>Could not prepare the passage image</translation>
    </message>
    <message>
        <source>تعذّر تجهيز صورة الآية</source>
        <translation>Could not prepare the ayah image</translation>
    </message>
    <message>
        <source>جارٍ تجهيز السورة…</source>
        <translation>Preparing the surah…</translation>
    </message>
    <message>
        <source>جارٍ تجهيز الصفحة %1 من %2…</source>
        <translation>Preparing page %1 of %2…</translation>
    </message>
    <message>
        <source>تعذّر تصدير السورة</source>
        <translation>Could not export the surah</translation>
    </message>
    <message numerus="yes">
        <source>%n صفحة</source>
        <translation>
            <numerusform>%n page</numerusform>
            <numerusform>%n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>من أول صفحة في السورة إلى آخر آية فيها: %1
سورة واحدة في كل تصدير، وصفحاتها صور بدقة الشاشة</source>
        <translation>From the surah&apos;s first page to its last ayah: %1
One surah per export; its pages are images at screen resolution</translation>
    </message>
    <message>
        <source>السورة أطول من %1، اختر PDF</source>
        <translation>The surah is longer than %1; choose PDF</translation>
    </message>
</context>
<context>
    <name>ReaderTour</name>
    <message>
        <source>انقر</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>المس</source>
        <translation>Touch</translation>
    </message>
    <message>
        <source>جولة في المصحف</source>
        <translation>Mushaf tour</translation>
    </message>
    <message>
        <source>جولة قصيرة تعرّفك بما يفعله كل جزء من القارئ. تخطَّها إن شئت، وتجدها في «المساعدة» متى أردتها.</source>
        <translation>A short tour of what each part of the reader does. Skip it if you like; you&apos;ll find it in “Help” whenever you want it.</translation>
    </message>
    <message>
        <source>مرّر الصفحات</source>
        <translation>Scroll the pages</translation>
    </message>
    <message>
        <source>الصفحات متصلة: اسحب للأعلى لتتابع القراءة، وللأسفل لتعود.</source>
        <translation>The pages are continuous: drag up to keep reading, and down to go back.</translation>
    </message>
    <message>
        <source>اقلب الصفحات</source>
        <translation>Turn the pages</translation>
    </message>
    <message>
        <source>اسحب الصفحة نحو اليمين لتنتقل إلى التالية، ونحو اليسار لتعود، كما تقلب المصحف بيدك.</source>
        <translation>Drag the page to the right to go to the next one, and to the left to go back, as you turn a mushaf by hand.</translation>
    </message>
    <message>
        <source>نقرة تُظهر الأشرطة</source>
        <translation>A click shows the bars</translation>
    </message>
    <message>
        <source>انقر على الصفحة مرة ليظهر شريط البحث وشريط الصفحات، ومرة أخرى ليختفيا.</source>
        <translation>Click the page once to show the search bar and the page bar, and again to hide them.</translation>
    </message>
    <message>
        <source>لمسة تُظهر الأشرطة</source>
        <translation>A touch shows the bars</translation>
    </message>
    <message>
        <source>المس الصفحة مرة ليظهر شريط البحث في الأعلى وشريط الصفحات والاستماع في الأسفل، ومرة أخرى ليختفيا.</source>
        <translation>Touch the page once to show the search bar at the top and the pages and listening bar at the bottom, and again to hide them.</translation>
    </message>
    <message>
        <source>كبّر الصفحة</source>
        <translation>Zoom the page</translation>
    </message>
    <message>
        <source>باعد بين إصبعين على الصفحة لتكبيرها، ثم حرّكها بإصبع. وقرّب الإصبعين، أو انقر نقرتين، لتعود إلى حجمها. ولترى الصفحة كاملة كما طُبعت بإطارها وحاشيتها شغّل إعداد «الصفحة كاملة بإطارها».</source>
        <translation>Spread two fingers on the page to zoom in, then move it with one finger. Pinch the fingers, or tap twice, to return to its size. To see the whole page as printed with its frame and margin, turn on the “Full page with its frame” setting.</translation>
    </message>
    <message>
        <source>نقرتان للتمرير التلقائي</source>
        <translation>Two clicks for auto-scroll</translation>
    </message>
    <message>
        <source>انقر على الصفحة نقرتين ليبدأ التمرير التلقائي، ونقرتين ليقف.</source>
        <translation>Click the page twice to start auto-scrolling, and twice to stop.</translation>
    </message>
    <message>
        <source>انقر على الصفحة نقرتين لتصير الصفحات متصلة ويبدأ التمرير التلقائي، ونقرتين ليقف.</source>
        <translation>Click the page twice to make the pages continuous and start auto-scrolling, and twice to stop.</translation>
    </message>
    <message>
        <source>اضغط مطوّلًا على أي آية بالفأرة</source>
        <translation>Press and hold any ayah with the mouse</translation>
    </message>
    <message>
        <source>اضغط مطوّلًا على أي آية</source>
        <translation>Press and hold any ayah</translation>
    </message>
    <message>
        <source>يفتح درجها: التفسير والإعراب والترجمة وأسباب النزول والاستماع، دون أن تغادر الصفحة.</source>
        <translation>Opens its drawer: tafsir, i&apos;rab, translation, occasions of revelation and listening, without leaving the page.</translation>
    </message>
    <message>
        <source>بطاقات الآية</source>
        <translation>Ayah cards</translation>
    </message>
    <message>
        <source>في «دراسة الآية» ثماني أدوات: انقر أداة لتفتح بطاقتها. و«كل أدوات دراسة الآية» يفتح بقيتها في مكانها.</source>
        <translation>“Ayah study” has eight tools: click a tool to open its card. “All ayah study tools” opens the rest in place.</translation>
    </message>
    <message>
        <source>في «دراسة الآية» ثماني أدوات: المس أداة لتفتح بطاقتها، واسحب يمينًا ويسارًا بين البطاقات. و«كل أدوات دراسة الآية» يفتح بقيتها في مكانها. وفي بطاقات النصوص زرّ لحجم الخط.</source>
        <translation>“Ayah study” has eight tools: touch a tool to open its card, and swipe left and right between cards. “All ayah study tools” opens the rest in place. Text cards have a font size button.</translation>
    </message>
    <message>
        <source>الأزرار السريعة</source>
        <translation>Quick buttons</translation>
    </message>
    <message>
        <source>تشغيل التلاوة من هذه الآية، ومشاركتها نصًّا أو صورة، ونسخها، وفتح أدواتها، وتفسيرها، وحفظ علامتها.</source>
        <translation>Play the recitation from this ayah, share it as text or image, copy it, open its tools, its tafsir, and bookmark it.</translation>
    </message>
    <message>
        <source>رأس السورة</source>
        <translation>Surah header</translation>
    </message>
    <message>
        <source>اضغط مطوّلًا على اسم السورة لبطاقتها: تشغيلها كاملة، وتفسيرها، وتصديرها.</source>
        <translation>Press and hold the surah name for its card: play it all, its tafsir, and export it.</translation>
    </message>
    <message>
        <source>اسم السورة</source>
        <translation>Surah name</translation>
    </message>
    <message>
        <source>%1ه لتفتح الفهرس على السور، وتنتقل إلى أي سورة.</source>
        <translation>%1 it to open the contents at the surahs and go to any surah.</translation>
    </message>
    <message>
        <source>الجزء</source>
        <translation>Juz</translation>
    </message>
    <message>
        <source>%1ه لتفتح الفهرس على الأجزاء، ومنه الأحزاب والأثمان.</source>
        <translation>%1 it to open the contents at the juz list, and from there the hizbs and thumns.</translation>
    </message>
    <message>
        <source>علّم الصفحة</source>
        <translation>Bookmark the page</translation>
    </message>
    <message>
        <source>نقرة تحفظ الصفحة لتعود إليها، والضغط عليها مطوّلًا يفتح الصفحات المحفوظة.</source>
        <translation>A click saves the page to come back to; pressing and holding opens the saved pages.</translation>
    </message>
    <message>
        <source>لمسة تحفظ الصفحة لتعود إليها، وضغطة مطوّلة تفتح الصفحات المحفوظة.</source>
        <translation>A touch saves the page to come back to; a long press opens the saved pages.</translation>
    </message>
    <message>
        <source>الصلاة القادمة</source>
        <translation>Next prayer</translation>
    </message>
    <message>
        <source>موعد الصلاة القادمة في أعلى الصفحة وأنت تقرأ، فلا تحتاج أن تغادرها.</source>
        <translation>The time of the next prayer at the top of the page while you read, so you need not leave it.</translation>
    </message>
    <message>
        <source>رقم الصفحة والحزب</source>
        <translation>Page and hizb number</translation>
    </message>
    <message>
        <source>%1 رقم الصفحة لتفتح الفهرس على الأثمان، أو الحزب لتفتحه على الأحزاب.</source>
        <translation>%1 the page number to open the contents at the thumns, or the hizb to open it at the hizbs.</translation>
    </message>
    <message>
        <source>اكتب كلمة من الآية لتظهر الآيات التي فيها.</source>
        <translation>Type a word from the ayah to show the ayahs containing it.</translation>
    </message>
    <message>
        <source> أو اسحب من أعلى الصفحة إلى الأسفل لتفتح البحث.</source>
        <translation> Or drag down from the top of the page to open search.</translation>
    </message>
    <message>
        <source>ابحث في القرآن</source>
        <translation>Search the Quran</translation>
    </message>
    <message>
        <source>القائمة</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>المحفوظات والملاحظات، وختمتك وإحصاءات قراءتك، وكتب التفسير والإعراب والمعاني، والقرّاء والتلاوات.</source>
        <translation>Saved pages and notes, your khatma and reading statistics, books of tafsir, i&apos;rab and meanings, and the reciters and recitations.</translation>
    </message>
    <message>
        <source>الفهرس</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>السور والأجزاء والأحزاب والأثمان، والانتقال إلى أيّها ب%1.</source>
        <translation>Surahs, juz, hizbs and thumns; go to any of them with %1.</translation>
    </message>
    <message>
        <source>نقرة</source>
        <translation>a click</translation>
    </message>
    <message>
        <source>لمسة</source>
        <translation>a touch</translation>
    </message>
    <message>
        <source>انتقل بسرعة</source>
        <translation>Move quickly</translation>
    </message>
    <message>
        <source>اسحب على شريط النقاط لتتنقّل بين الصفحات، أو %1 نقطة لتذهب إليها.</source>
        <translation>%1 a dot to go to it, or drag along the dot bar to move between pages.</translation>
    </message>
    <message>
        <source>استمع إلى التلاوة</source>
        <translation>Listen to the recitation</translation>
    </message>
    <message>
        <source>المس السمّاعة ليظهر مشغّل التلاوة، ثم زر التشغيل. ومن زر السمّاعة في طرف المشغّل تختار القارئ وسرعة التلاوة. ومع قارئ يدعم التحديد آية بآية تجد هناك «كرر الصفحة» لتكرار آيات الصفحة المفتوحة. و«وضع التلقين» يتلو الآية ثم يتوقف لتعيدها بعده، ثم ينتقل إلى التي بعدها.</source>
        <translation>Touch the speaker to show the recitation player, then the play button. From the speaker button at the player&apos;s edge you choose the reciter and the recitation speed. With a reciter that supports ayah-by-ayah selection you&apos;ll find “Repeat page” there to repeat the ayahs of the open page. “Talqin mode” recites the ayah, then pauses for you to repeat it, then moves to the next.</translation>
    </message>
    <message>
        <source>التلاوة</source>
        <translation>Recitation</translation>
    </message>
    <message>
        <source>أثناء التلاوة اسحب المشغّل للأعلى لأزرار التنقّل وتكرار الآية. مع قارئ يدعم التحديد آية بآية ينقلك ⏮ و⏭ آيةً آية، والضغط المطوّل عليهما يرجع أو يتقدّم ١٠ ثوانٍ. ومن زر السمّاعة في طرفه تختار القارئ وسرعة التلاوة، ومع قارئ يدعم التحديد آية بآية تجد هناك «كرر الصفحة» لتكرار آيات الصفحة المفتوحة. و«وضع التلقين» يتلو الآية ثم يتوقف لتعيدها بعده، ثم ينتقل إلى التي بعدها.</source>
        <translation>During recitation drag the player up for the navigation buttons and ayah repeat. With a reciter that supports ayah-by-ayah selection ⏮ and ⏭ move ayah by ayah, and pressing and holding them goes back or forward 10 seconds. From the speaker button at its edge you choose the reciter and the recitation speed, and with a reciter that supports ayah-by-ayah selection you&apos;ll find “Repeat page” there to repeat the ayahs of the open page. “Talqin mode” recites the ayah, then pauses for you to repeat it, then moves to the next.</translation>
    </message>
    <message>
        <source>إعدادات القراءة</source>
        <translation>Reading settings</translation>
    </message>
    <message>
        <source>التمرير المستمر، وإبقاء الشاشة مضاءة، وتكرار الآية وسرعة التلاوة، وغيرها.</source>
        <translation>Continuous scrolling, keeping the screen on, ayah repeat, recitation speed and more.</translation>
    </message>
    <message>
        <source>هذا كل شيء</source>
        <translation>That&apos;s all</translation>
    </message>
    <message>
        <source>تجد هذه الجولة في «المساعدة» متى أردت إعادتها. قراءة مباركة.</source>
        <translation>You&apos;ll find this tour in “Help” whenever you want to take it again. Blessed reading.</translation>
    </message>
</context>
<context>
    <name>ReadingStatsScreen</name>
    <message>
        <source>سبت</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>أحد</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>اثنين</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>ثلاثاء</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>أربعاء</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>خميس</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>جمعة</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>صفحة / يوم</source>
        <translation>Pages / day</translation>
    </message>
    <message>
        <source>معدل</source>
        <translation>Average</translation>
    </message>
    <message>
        <source>صفحات</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>أيام نشطة</source>
        <translation>Active days</translation>
    </message>
    <message>
        <source>أفضل يوم</source>
        <translation>Best day</translation>
    </message>
    <message>
        <source>تتابع</source>
        <translation>Streak</translation>
    </message>
    <message>
        <source>إجمالي القراءة</source>
        <translation>Total reading</translation>
    </message>
    <message>
        <source>إجمالي الصفحات</source>
        <translation>Total pages</translation>
    </message>
    <message>
        <source>أسبوع</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>السلسلة الحالية</source>
        <translation>Current streak</translation>
    </message>
    <message>
        <source>لا توجد بيانات قراءة بعد
ابدأ القراءة لتظهر إحصائياتك</source>
        <translation>No reading data yet
Start reading to see your statistics</translation>
    </message>
    <message>
        <source>إحصائيات القراءة</source>
        <translation>Reading statistics</translation>
    </message>
    <message>
        <source>تتبع صفحاتك المقروءة أسبوعيًا</source>
        <translation>Track your pages read each week</translation>
    </message>
</context>
<context>
    <name>RecitationCommandCentre</name>
    <message>
        <source>التلاوة والتنزيلات</source>
        <translation>Recitation and downloads</translation>
    </message>
    <message>
        <source>استمع الآن، واحفظ السور للاستماع دون اتصال.</source>
        <translation>Listen now, and save surahs to listen offline.</translation>
    </message>
    <message>
        <source>جاري تحميل الفهرس</source>
        <translation>Loading the index</translation>
    </message>
    <message>
        <source>حدد المقطع</source>
        <translation>Choose the passage</translation>
    </message>
    <message>
        <source>القارئ</source>
        <translation>Reciter</translation>
    </message>
    <message>
        <source>إدارة تنزيلات هذا القارئ</source>
        <translation>Manage this reciter&apos;s downloads</translation>
    </message>
    <message>
        <source>خيارات التلاوة</source>
        <translation>Recitation options</translation>
    </message>
    <message>
        <source>سرعة التلاوة</source>
        <translation>Recitation speed</translation>
    </message>
    <message>
        <source>ابدأ التلاوة بهذه الإعدادات</source>
        <translation>Start the recitation with these settings</translation>
    </message>
    <message>
        <source>يدعم التحديد آية بآية</source>
        <translation>Supports ayah-by-ayah selection</translation>
    </message>
    <message>
        <source>تشغيل السورة فقط</source>
        <translation>Play the surah only</translation>
    </message>
    <message>
        <source>جديد</source>
        <translation>New</translation>
    </message>
    <message>
        <source>غير مكتمل (%1 من %2)</source>
        <translation>Incomplete (%1 of %2)</translation>
    </message>
    <message>
        <source>آية بآية</source>
        <translation>Ayah by ayah</translation>
    </message>
    <message>
        <source>سورة فقط</source>
        <translation>Surah only</translation>
    </message>
    <message>
        <source>اختر القارئ</source>
        <translation>Choose the reciter</translation>
    </message>
    <message>
        <source>اختر %1 قبل تشغيل التلاوة.</source>
        <translation>Choose %1 before playing the recitation.</translation>
    </message>
    <message>
        <source>تنزيل سورة %1 يحتاج إصلاحاً قبل التشغيل.</source>
        <translation>The download of Surah %1 needs repair before playing.</translation>
    </message>
    <message>
        <source>تُتلى السورة كاملة وتُعاد كلما انتهت.</source>
        <translation>The whole surah is recited and repeated each time it ends.</translation>
    </message>
    <message>
        <source>هذا القارئ بلا توقيتات للآيات، فتُتلى السورة كاملة.</source>
        <translation>This reciter has no ayah timings, so the whole surah is recited.</translation>
    </message>
    <message>
        <source>هذا القارئ لا يدعم التحديد آية بآية، فتم تشغيل السورة كاملة.</source>
        <translation>This reciter does not support ayah-by-ayah selection, so the whole surah was played.</translation>
    </message>
    <message>
        <source>تعذر تشغيل التلاوة. جرّب قارئاً آخر أو نزّل السورة.</source>
        <translation>Could not play the recitation. Try another reciter or download the surah.</translation>
    </message>
    <message>
        <source>تنزيل هذه السورة تالف أو غير مكتمل. استخدم إصلاح التنزيل.</source>
        <translation>This surah&apos;s download is damaged or incomplete. Use download repair.</translation>
    </message>
</context>
<context>
    <name>RecitationFailure</name>
    <message>
        <source>هذه التلاوة لا تتوفر لهذه السورة.</source>
        <translation>This recitation is not available for this surah.</translation>
    </message>
    <message>
        <source>لا يُعرف عنوان هذه التلاوة بعد، فقائمة القراء من الشبكة لم تصل إلى هذا الجهاز.</source>
        <translation>This recitation&apos;s address is not known yet: the reciters list from the network has not reached this device.</translation>
    </message>
    <message>
        <source>تعذر تحميل توقيتات الآيات: %1</source>
        <translation>Could not load the ayah timings: %1</translation>
    </message>
    <message>
        <source>خادم التلاوة لا يجيب الآن، فلم تبدأ التلاوة.</source>
        <translation>The recitation server is not answering right now, so the recitation did not start.</translation>
    </message>
    <message>
        <source>تعذر فتح مصدر التلاوة: الملف ليس صوتًا.</source>
        <translation>The recitation source could not be opened: the file is not audio.</translation>
    </message>
</context>
<context>
    <name>RecitationOptions</name>
    <message>
        <source>تظليل الآية وتتبعها في المصحف</source>
        <translation>Shade the ayah and follow it in the mushaf</translation>
    </message>
    <message>
        <source>يبقي المصحف متزامناً مع الآية المسموعة.</source>
        <translation>Keeps the mushaf in step with the ayah being heard.</translation>
    </message>
    <message>
        <source>متابعة التلاوة إلى السورة التالية</source>
        <translation>Continue the recitation to the next surah</translation>
    </message>
    <message>
        <source>عند انتهاء السورة تبدأ التي بعدها. لا يؤثر على «تشغيل الكل» ولا على القوائم، فتلك تُكمل دائماً.</source>
        <translation>When a surah ends the next one begins. Does not affect “Play all” or playlists; those always continue.</translation>
    </message>
    <message>
        <source>تكرار الآية والمقطع والصفحة ووضع التلقين تحتاج توقيتات الآيات، ولا تتوفر لهذا القارئ. اختر قارئاً يدعم التحديد آية بآية، أو كرّر السورة كاملة.</source>
        <translation>Repeating an ayah, passage or page and talqin mode need ayah timings, which this reciter lacks. Choose a reciter that supports ayah-by-ayah selection, or repeat the whole surah.</translation>
    </message>
    <message>
        <source>تكرار السورة</source>
        <translation>Repeat surah</translation>
    </message>
    <message>
        <source>تُعاد السورة من أولها كلما انتهت، حتى توقفها.</source>
        <translation>The surah restarts from its beginning each time it ends, until you stop it.</translation>
    </message>
    <message>
        <source>تكرار الآية</source>
        <translation>Repeat ayah</translation>
    </message>
    <message>
        <source>كل آية من المقطع تُتلى بعدد المرات، ثم التي بعدها.</source>
        <translation>Each ayah of the passage is recited the set number of times, then the next.</translation>
    </message>
    <message>
        <source>الآية</source>
        <translation>Ayah</translation>
    </message>
    <message>
        <source>تكرار المقطع</source>
        <translation>Repeat passage</translation>
    </message>
    <message>
        <source>بعد آخر آية يعود المقطع من أوله، آيةً آية كما سبق.</source>
        <translation>After the last ayah the passage starts over, ayah by ayah as before.</translation>
    </message>
    <message>
        <source>يعيد المقطع من بدايته إلى نهايته.</source>
        <translation>Replays the passage from its start to its end.</translation>
    </message>
    <message>
        <source>المقطع</source>
        <translation>Passage</translation>
    </message>
    <message>
        <source>وضع التلقين</source>
        <translation>Talqin mode</translation>
    </message>
    <message>
        <source>بعد كل مرة تُتلى فيها الآية يتوقف القارئ لتعيدها بعده.</source>
        <translation>After each time the ayah is recited the reciter pauses for you to repeat it.</translation>
    </message>
    <message>
        <source>تُتلى الآية ثم يتوقف القارئ لتعيدها بعده، ثم التي بعدها.</source>
        <translation>The ayah is recited, then the reciter pauses for you to repeat it, then the next.</translation>
    </message>
    <message>
        <source>عدد المرات</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>الفاصل بين المرات</source>
        <translation>Pause between times</translation>
    </message>
    <message>
        <source>فاصل أقصر</source>
        <translation>Shorter pause</translation>
    </message>
    <message>
        <source>فاصل أطول</source>
        <translation>Longer pause</translation>
    </message>
    <message>
        <source>مدة دورك، بالنسبة إلى طول الآية</source>
        <translation>Your turn&apos;s length, relative to the ayah&apos;s length</translation>
    </message>
</context>
<context>
    <name>RecitationPassage</name>
    <message>
        <source>آيات</source>
        <translation>Ayahs</translation>
    </message>
    <message>
        <source>ثمن</source>
        <translation>Thumn</translation>
    </message>
    <message>
        <source>حزب</source>
        <translation>Hizb</translation>
    </message>
    <message>
        <source>جزء</source>
        <translation>Juz</translation>
    </message>
    <message>
        <source>المقطع</source>
        <translation>Passage</translation>
    </message>
    <message>
        <source>السورة</source>
        <translation>Surah</translation>
    </message>
    <message>
        <source>اختر %1 لتحديد بداية المقطع ونهايته.</source>
        <translation>Choose %1 to set the passage&apos;s start and end.</translation>
    </message>
    <message>
        <source>من سورة %1 %2 إلى سورة %3 %4</source>
        <translation>From Surah %1 %2 to Surah %3 %4</translation>
    </message>
    <message>
        <source>من آية</source>
        <translation>From ayah</translation>
    </message>
    <message>
        <source>إلى آية</source>
        <translation>To ayah</translation>
    </message>
    <message>
        <source>السورة تحتوي على %1 آية</source>
        <translation>The surah has %1 ayahs</translation>
    </message>
    <message>
        <source>نقص</source>
        <translation>Less</translation>
    </message>
    <message>
        <source>زد</source>
        <translation>More</translation>
    </message>
    <message>
        <source>كرر الصفحة %1</source>
        <translation>Repeat page %1</translation>
    </message>
    <message>
        <source>من الآية %1 إلى %2</source>
        <translation>From ayah %1 to %2</translation>
    </message>
    <message>
        <source>من %1 %2 إلى %3 %4</source>
        <translation>From %1 %2 to %3 %4</translation>
    </message>
    <message>
        <source>سورة %1 %2 آية، فاكتب رقمًا من %3 إلى %2.</source>
        <translation>Surah %1 has %2 ayahs; enter a number from %3 to %2.</translation>
    </message>
    <message>
        <source>اكتب رقم الآية.</source>
        <translation>Enter the ayah number.</translation>
    </message>
    <message>
        <source>%1 آية · %2</source>
        <translation>%1 ayahs · %2</translation>
    </message>
    <message>
        <source>اختر السورة</source>
        <translation>Choose the surah</translation>
    </message>
    <message>
        <source>ابحث باسم السورة أو رقمها</source>
        <translation>Search by surah name or number</translation>
    </message>
    <message>
        <source>ابحث بالرقم أو بداية %1</source>
        <translation>Search by number or the start of the %1</translation>
    </message>
    <message>
        <source>اختر الثمن</source>
        <translation>Choose the thumn</translation>
    </message>
    <message>
        <source>اختر الحزب</source>
        <translation>Choose the hizb</translation>
    </message>
    <message>
        <source>اختر الجزء</source>
        <translation>Choose the juz</translation>
    </message>
    <message>
        <source>الجزء %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>الحزب %1</source>
        <translation>Hizb %1</translation>
    </message>
    <message>
        <source>الثمن %1</source>
        <translation>Thumn %1</translation>
    </message>
</context>
<context>
    <name>RecitationPickerBody</name>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
</context>
<context>
    <name>RecitationSheetHelpers</name>
    <message>
        <source>اضغط مطوّلًا على ⏮ أو ⏭ للرجوع أو التقديم ١٠ ثوانٍ</source>
        <translation>Press and hold ⏮ or ⏭ to go back or forward 10 seconds</translation>
    </message>
    <message>
        <source>حُذفت التسجيلات القديمة</source>
        <translation>Old recordings were deleted</translation>
    </message>
    <message>
        <source>مثل %1</source>
        <translation>Like %1</translation>
    </message>
    <message>
        <source>بدون انتظار</source>
        <translation>No wait</translation>
    </message>
    <message>
        <source>ثانية واحدة</source>
        <translation>1 second</translation>
    </message>
    <message>
        <source>ثانيتان</source>
        <translation>2 seconds</translation>
    </message>
    <message>
        <source>%1 ثوانٍ</source>
        <translation>%1 seconds</translation>
    </message>
    <message>
        <source>%1 ثانية</source>
        <translation>%1 seconds</translation>
    </message>
</context>
<context>
    <name>ReciterDetailRows</name>
    <message>
        <source>قيد التشغيل</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>متوقف مؤقتاً</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>محملة</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>آية بآية</source>
        <translation>Ayah by ayah</translation>
    </message>
    <message>
        <source>قيد التنزيل</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>إصلاح</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>تحديث متاح</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>سورة %1، %2</source>
        <translation>Surah %1, %2</translation>
    </message>
    <message>
        <source>أضف إلى قائمة تشغيل</source>
        <translation>Add to a playlist</translation>
    </message>
</context>
<context>
    <name>ReciterDetailRules</name>
    <message>
        <source>الكل</source>
        <translation>All</translation>
    </message>
    <message>
        <source>محملة</source>
        <translation>Downloaded</translation>
    </message>
    <message>
        <source>قيد التنزيل</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>غير محملة</source>
        <translation>Not downloaded</translation>
    </message>
    <message>
        <source>إصلاح</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>لا توجد سور لهذا القارئ.</source>
        <translation>No surahs for this reciter.</translation>
    </message>
    <message>
        <source>لم تُحمَّل أي سورة بعد.</source>
        <translation>No surah downloaded yet.</translation>
    </message>
    <message>
        <source>لا يوجد تحميل جارٍ.</source>
        <translation>No download in progress.</translation>
    </message>
    <message>
        <source>كل السور محملة.</source>
        <translation>All surahs downloaded.</translation>
    </message>
    <message>
        <source>لا توجد ملفات تحتاج إصلاحاً.</source>
        <translation>No files need repair.</translation>
    </message>
    <message>
        <source>اختر السور</source>
        <translation>Choose surahs</translation>
    </message>
    <message>
        <source>تحميل %1 سورة</source>
        <translation>Download %1 surahs</translation>
    </message>
    <message>
        <source>تحميل %1 سور</source>
        <translation>Download %1 surahs</translation>
    </message>
    <message>
        <source>تنزيل غير مكتمل · أعد التحميل</source>
        <translation>Download incomplete · download again</translation>
    </message>
    <message>
        <source>ملف تالف · إصلاح التنزيل</source>
        <translation>Damaged file · repair download</translation>
    </message>
    <message>
        <source>تحديث متاح · جاري التحميل %1٪</source>
        <translation>Update available · downloading %1%</translation>
    </message>
    <message>
        <source>تحديث متاح · في قائمة التحميل</source>
        <translation>Update available · in the download queue</translation>
    </message>
    <message>
        <source>تحديث متاح · تسجيل أحدث لهذه السورة</source>
        <translation>Update available · a newer recording of this surah</translation>
    </message>
    <message>
        <source>غير محملة · يمكن التشغيل بالبث</source>
        <translation>Not downloaded · can be streamed</translation>
    </message>
    <message>
        <source>في قائمة التحميل</source>
        <translation>In the download queue</translation>
    </message>
    <message>
        <source>جاري التحميل %1٪</source>
        <translation>Downloading %1%</translation>
    </message>
    <message>
        <source>متوقف · اضغط للمتابعة</source>
        <translation>Paused · press to continue</translation>
    </message>
    <message>
        <source>متوقف عند %1٪ · اضغط للمتابعة</source>
        <translation>Paused at %1% · press to continue</translation>
    </message>
    <message>
        <source>فشل التحميل</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>محملة · التوقيتات جاهزة</source>
        <translation>Downloaded · timings ready</translation>
    </message>
    <message>
        <source>محملة · تشغيل السورة فقط</source>
        <translation>Downloaded · surah playback only</translation>
    </message>
    <message>
        <source>محملة · التوقيتات غير جاهزة</source>
        <translation>Downloaded · timings not ready</translation>
    </message>
    <message>
        <source>جاري التحميل · اضغط للإيقاف</source>
        <translation>Downloading · press to pause</translation>
    </message>
    <message>
        <source>إيقاف تنزيل السورة</source>
        <translation>Stop downloading the surah</translation>
    </message>
    <message>
        <source>في قائمة التحميل · اضغط للإزالة</source>
        <translation>In the download queue · press to remove</translation>
    </message>
    <message>
        <source>متابعة التنزيل</source>
        <translation>Resume download</translation>
    </message>
    <message>
        <source>إصلاح التنزيل</source>
        <translation>Repair download</translation>
    </message>
    <message>
        <source>إعادة المحاولة</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>تحديث متاح · اضغط للتحديث</source>
        <translation>Update available · press to update</translation>
    </message>
    <message>
        <source>تحميل</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>محملة · اضغط للحذف</source>
        <translation>Downloaded · press to delete</translation>
    </message>
    <message>
        <source>التنزيل متوقف · %1 في القائمة</source>
        <translation>Download paused · %1 in the queue</translation>
    </message>
    <message>
        <source>يجري التنزيل · %1 في القائمة</source>
        <translation>Downloading · %1 in the queue</translation>
    </message>
    <message>
        <source>يدعم آية بآية</source>
        <translation>Supports ayah by ayah</translation>
    </message>
    <message>
        <source>تشغيل السورة فقط</source>
        <translation>Play the surah only</translation>
    </message>
    <message>
        <source>تلاوة</source>
        <translation>Recitation</translation>
    </message>
</context>
<context>
    <name>ReciterDetailScreen</name>
    <message>
        <source>تحديث حالة التنزيلات</source>
        <translation>Refresh download status</translation>
    </message>
    <message>
        <source>هذا القارئ لم يعد في القائمة.</source>
        <translation>This reciter is no longer in the list.</translation>
    </message>
    <message>
        <source>رجوع</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>القارئ المحدد</source>
        <translation>Selected reciter</translation>
    </message>
    <message>
        <source>من %1 سورة على الجهاز</source>
        <translation>of %1 surahs on the device</translation>
    </message>
    <message>
        <source>متابعة</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>إيقاف مؤقت</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>إيقاف</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>تحميل كل السور</source>
        <translation>Download all surahs</translation>
    </message>
    <message>
        <source>تحديد سور</source>
        <translation>Select surahs</translation>
    </message>
    <message>
        <source>تشغيل الكل</source>
        <translation>Play all</translation>
    </message>
    <message>
        <source>عشوائي</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>السور</source>
        <translation>Surahs</translation>
    </message>
    <message>
        <source>تحديد كل غير المحملة</source>
        <translation>Select all not downloaded</translation>
    </message>
    <message>
        <source>%1 من %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>اختر هذا القارئ لعرض تنزيلاته وإدارتها.</source>
        <translation>Choose this reciter to see and manage its downloads.</translation>
    </message>
    <message>
        <source>اختيار هذا القارئ</source>
        <translation>Choose this reciter</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>أصلح تنزيل السورة قبل تشغيلها.</source>
        <translation>Repair the surah&apos;s download before playing it.</translation>
    </message>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
</context>
<context>
    <name>ReciterSwitchToast</name>
    <message>
        <source>تستمر التلاوة بالصوت السابق.</source>
        <translation>The recitation goes on in the previous voice.</translation>
    </message>
    <message>
        <source>تستمر التلاوة بصوت %1.</source>
        <translation>The recitation goes on in the voice of %1.</translation>
    </message>
    <message>
        <source>هذا القارئ لا يدعم التحديد آية بآية، فبدأت السورة من أولها.</source>
        <translation>This reciter cannot start at a chosen ayah, so the surah started from its beginning.</translation>
    </message>
</context>
<context>
    <name>ReciterTransportBar</name>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>جاري فتح التلاوة</source>
        <translation>Opening the recitation</translation>
    </message>
    <message>
        <source>جاري تجهيز الصوت</source>
        <translation>Preparing the audio</translation>
    </message>
    <message>
        <source>تعذر التشغيل</source>
        <translation>Could not play</translation>
    </message>
    <message>
        <source>متوقف مؤقتاً · %1</source>
        <translation>Paused · %1</translation>
    </message>
    <message>
        <source>%1 · الآية %2</source>
        <translation>%1 · ayah %2</translation>
    </message>
    <message>
        <source>تكرار القائمة</source>
        <translation>Repeat queue</translation>
    </message>
    <message>
        <source>تكرار المقطع</source>
        <translation>Repeat passage</translation>
    </message>
    <message>
        <source>التكرار: متوقّف</source>
        <translation>Repeat: off</translation>
    </message>
    <message>
        <source>قائمة التشغيل</source>
        <translation>Queue</translation>
    </message>
</context>
<context>
    <name>RecitersScreenRules</name>
    <message>
        <source>آية بآية</source>
        <translation>Ayah by ayah</translation>
    </message>
    <message>
        <source>%1 من %2 سورة</source>
        <translation>%1 of %2 surahs</translation>
    </message>
    <message>
        <source>%1 قارئاً · القائمة المحفوظة</source>
        <translation>%1 reciters · saved order</translation>
    </message>
    <message>
        <source>%1 قارئاً</source>
        <translation>%1 reciters</translation>
    </message>
    <message>
        <source>محملة %1 من %2 سورة</source>
        <translation>Downloaded %1 of %2 surahs</translation>
    </message>
    <message>
        <source>محملة %1 من %2 · قيد التنزيل %3</source>
        <translation>Downloaded %1 of %2 · downloading %3</translation>
    </message>
</context>
<context>
    <name>ReflowReaderView</name>
    <message>
        <source>هذه التلاوة تُتابَع آيةً آية، لا كلمةً كلمة.</source>
        <translation>This recitation is followed ayah by ayah, not word by word.</translation>
    </message>
</context>
<context>
    <name>ReflowSizeCard</name>
    <message>
        <source>حجم الخط</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>الصفحة كما طُبعت.</source>
        <translation>The page as printed.</translation>
    </message>
    <message>
        <source>الخط نفسه في أسطر أكبر، يتدفق للأسفل.</source>
        <translation>The same script in larger lines, flowing downward.</translation>
    </message>
    <message>
        <source>الخط نفسه في أسطر أكبر، يتدفق للأسفل. لا تظهر صفحتان متقابلتان في هذا الوضع.</source>
        <translation>The same script in larger lines, flowing downward. Two facing pages are not shown in this mode.</translation>
    </message>
    <message>
        <source>متابعة التلاوة: يبقى سطر الكلمة المقروءة قرب أعلى الشاشة.</source>
        <translation>Following the recitation: the line of the word being read stays near the top of the screen.</translation>
    </message>
</context>
<context>
    <name>ReminderScreens</name>
    <message>
        <source> م</source>
        <translation> PM</translation>
    </message>
    <message>
        <source> ص</source>
        <translation> AM</translation>
    </message>
    <message>
        <source>تذكير الختمة</source>
        <translation>Khatma reminder</translation>
    </message>
    <message>
        <source>تذكير يومي بقراءة اليوم من ختماتك، في الوقت الذي تختاره لكل ختمة.</source>
        <translation>A daily reminder of today&apos;s reading from your khatmas, at the time set for each.</translation>
    </message>
    <message>
        <source>الوقت</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>الصوت</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>صوت تنبيه الجهاز الافتراضي (مخصص لاحقاً)</source>
        <translation>The device&apos;s default alert sound (custom later)</translation>
    </message>
    <message>
        <source>صوت النظام</source>
        <translation>System sound</translation>
    </message>
    <message>
        <source>التكرار</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>تنبيهات الأذكار</source>
        <translation>Adhkar reminders</translation>
    </message>
    <message>
        <source>تنبيهات الأذكار تستخدم صوت النظام الافتراضي. يمكنك تغيير التكرار لكل ذكر على حدة من بطاقة الذكر.</source>
        <translation>Adhkar reminders use the default system sound. You can change how often each dhikr repeats from its card.</translation>
    </message>
    <message>
        <source>قبل المغرب بـ</source>
        <translation>Before maghrib by</translation>
    </message>
    <message>
        <source>%1 دقيقة</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>ربطها بأوقات الصلاة</source>
        <translation>Tie to prayer times</translation>
    </message>
    <message>
        <source>الصباح بعد الفجر بنصف ساعة، والمساء بعد العصر بنصف ساعة.</source>
        <translation>Morning half an hour after fajr, evening half an hour after asr.</translation>
    </message>
    <message>
        <source>أذكار الصباح</source>
        <translation>Morning adhkar</translation>
    </message>
    <message>
        <source>بعد الفجر بـ30 د</source>
        <translation>30 min after fajr</translation>
    </message>
    <message>
        <source>أذكار المساء</source>
        <translation>Evening adhkar</translation>
    </message>
    <message>
        <source>بعد العصر بـ30 د</source>
        <translation>30 min after asr</translation>
    </message>
    <message>
        <source>أذكار الصباح والمساء</source>
        <translation>Morning and evening adhkar</translation>
    </message>
    <message>
        <source>الثلث الأخير من الليل</source>
        <translation>The last third of the night</translation>
    </message>
    <message>
        <source>تنبيه عند دخول الثلث الأخير (حوالي منتصف الليل، ويختلف حسب مواقيت الصلاة).</source>
        <translation>An alert when the last third begins (around midnight; it varies with the prayer times).</translation>
    </message>
    <message>
        <source>صلاة الضحى</source>
        <translation>Duha prayer</translation>
    </message>
    <message>
        <source>تنبيه قبل الظهر بنصف ساعة.</source>
        <translation>An alert half an hour before dhuhr.</translation>
    </message>
    <message>
        <source>أذكار النوم</source>
        <translation>Sleep adhkar</translation>
    </message>
    <message>
        <source>تنبيه بعد العشاء بساعة.</source>
        <translation>An alert an hour after isha.</translation>
    </message>
    <message>
        <source>أذكار السفر</source>
        <translation>Travel adhkar</translation>
    </message>
    <message>
        <source>بطاقة في الرئيسية حين تكون على بعد ٨٠ كم أو أكثر من مدينتك.</source>
        <translation>A card on the home screen when you are 80 km or more from your city.</translation>
    </message>
    <message>
        <source>منتصف الليل</source>
        <translation>Midnight</translation>
    </message>
    <message>
        <source>تنبيه قبل منتصف الليل بربع ساعة، بين المغرب والفجر.</source>
        <translation>An alert a quarter of an hour before midnight, between maghrib and fajr.</translation>
    </message>
    <message>
        <source>ساعة الاستجابة يوم الجمعة</source>
        <translation>The hour of answer on Friday</translation>
    </message>
    <message>
        <source>تنبيه قبل المغرب بساعة يوم الجمعة، وقت يُستجاب فيه الدعاء.</source>
        <translation>An alert an hour before maghrib on Friday, a time when dua is answered.</translation>
    </message>
    <message>
        <source>تذكيرات مرتبطة بأوقات الصلاة</source>
        <translation>Reminders tied to prayer times</translation>
    </message>
    <message>
        <source>صيام الإثنين والخميس</source>
        <translation>Fasting Monday and Thursday</translation>
    </message>
    <message>
        <source>صيام الأيام البيض</source>
        <translation>Fasting the white days</translation>
    </message>
    <message>
        <source>وقت التذكير (في اليوم السابق)</source>
        <translation>Reminder time (the day before)</translation>
    </message>
    <message>
        <source>تذكير الصيام</source>
        <translation>Fasting reminder</translation>
    </message>
    <message>
        <source>الحجامة</source>
        <translation>Hijama</translation>
    </message>
    <message>
        <source>تذكير الحجامة</source>
        <translation>Hijama reminder</translation>
    </message>
    <message>
        <source>تذكير مسائي قبل أيام 17 و19 و21 من كل شهر هجري، من الأيام المستحب فيها الحجامة.</source>
        <translation>An evening reminder before the 17th, 19th and 21st of each Hijri month, days recommended for hijama.</translation>
    </message>
    <message>
        <source>إشعارات مخصصة</source>
        <translation>Custom notifications</translation>
    </message>
    <message>
        <source>إدارة الإشعارات المخصصة</source>
        <translation>Manage custom notifications</translation>
    </message>
    <message>
        <source>إشعارات أخرى</source>
        <translation>Other notifications</translation>
    </message>
    <message>
        <source>تستخدم هذه التذكيرات إعداد الاهتزاز العام نفسه.</source>
        <translation>These reminders use the same general vibration setting.</translation>
    </message>
    <message>
        <source>تنبيهات الرواتب</source>
        <translation>Sunnah prayer alerts</translation>
    </message>
    <message>
        <source>تذكير بالسنن الرواتب المؤكدة: ركعتا الفجر، وأربع قبل الظهر وركعتان بعدها، وركعتان بعد المغرب، وركعتان بعد العشاء.</source>
        <translation>A reminder of the confirmed sunnah prayers: two rak&apos;ahs before fajr, four before dhuhr and two after it, two after maghrib, and two after isha.</translation>
    </message>
    <message>
        <source>اختر الرواتب</source>
        <translation>Choose the sunnah prayers</translation>
    </message>
    <message>
        <source>سنة الفجر (قبل)</source>
        <translation>Fajr sunnah (before)</translation>
    </message>
    <message>
        <source>سنة الظهر (قبل)</source>
        <translation>Dhuhr sunnah (before)</translation>
    </message>
    <message>
        <source>سنة الظهر (بعد)</source>
        <translation>Dhuhr sunnah (after)</translation>
    </message>
    <message>
        <source>سنة المغرب (بعد)</source>
        <translation>Maghrib sunnah (after)</translation>
    </message>
    <message>
        <source>سنة العشاء (بعد)</source>
        <translation>Isha sunnah (after)</translation>
    </message>
    <message>
        <source>السنن الرواتب</source>
        <translation>Sunnah prayers</translation>
    </message>
    <message>
        <source>تُجدول التنبيهات «قبل» الإقامة عند دخول وقت الأذان، و«بعد» الصلاة بعد وقت الإقامة المحدد بقليل، وتستخدم صوت النظام.</source>
        <translation>“Before” alerts are scheduled ahead of the iqama when the adhan time comes, and “after” alerts shortly after the set iqama time; they use the system sound.</translation>
    </message>
    <message>
        <source>تنبيهات المناسبات</source>
        <translation>Occasion alerts</translation>
    </message>
    <message>
        <source>تذكير بالمناسبات الثابتة في القرآن والسنة (الصيام، العيدان، عشر ذي الحجة، عرفة، عاشوراء…).</source>
        <translation>Reminders of the fixed occasions in the Quran and Sunnah (fasting, the two Eids, the ten days of Dhul Hijjah, Arafah, Ashura…).</translation>
    </message>
    <message>
        <source>اختر المناسبات</source>
        <translation>Choose the occasions</translation>
    </message>
    <message>
        <source>المناسبات الإسلامية</source>
        <translation>Islamic occasions</translation>
    </message>
    <message>
        <source>تُجدول التنبيهات حسب التقويم الهجري وتظهر يوم المناسبة أو ليلتها، وتستخدم صوت النظام.</source>
        <translation>Alerts are scheduled by the Hijri calendar and appear on the day of the occasion or its eve; they use the system sound.</translation>
    </message>
</context>
<context>
    <name>ReorderableReciterGrid</name>
    <message>
        <source>نقل إلى الأمام</source>
        <translation>Move forward</translation>
    </message>
    <message>
        <source>نقل إلى الخلف</source>
        <translation>Move back</translation>
    </message>
</context>
<context>
    <name>RoundGlyphButton</name>
    <message>
        <source>رجوع</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>RouteRows</name>
    <message>
        <source>الخدمة التي تعرض هذه الصفحة لم تبدأ في هذا التشغيل.</source>
        <translation>The service that shows this page did not start in this run.</translation>
    </message>
</context>
<context>
    <name>RouteTitles</name>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>التقويم</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>المكتبة</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>رمضان</source>
        <translation>Ramadan</translation>
    </message>
    <message>
        <source>مكتبة التفاسير</source>
        <translation>Tafsir library</translation>
    </message>
    <message>
        <source>اختيار المدينة</source>
        <translation>Choose city</translation>
    </message>
    <message>
        <source>فهرس السور</source>
        <translation>Surah index</translation>
    </message>
    <message>
        <source>البحث في القرآن</source>
        <translation>Search the Quran</translation>
    </message>
    <message>
        <source>إعدادات القراءة</source>
        <translation>Reading settings</translation>
    </message>
    <message>
        <source>التعديل اليدوي</source>
        <translation>Manual adjustment</translation>
    </message>
    <message>
        <source>تصفح الآيات</source>
        <translation>Browse ayahs</translation>
    </message>
    <message>
        <source>التسبيح</source>
        <translation>Tasbih</translation>
    </message>
    <message>
        <source>الزكاة</source>
        <translation>Zakat</translation>
    </message>
</context>
<context>
    <name>SavedCityNotice</name>
    <message>
        <source>اختيار المدينة</source>
        <translation>Choose city</translation>
    </message>
    <message>
        <source>لم تعد مدينتك «%1» في قائمة المدن، فالمواقيت المعروضة لمدينة بديلة. اختر مدينتك من جديد.</source>
        <translation>Your city “%1” is no longer in the city list; the times shown are for a stand-in. Choose your city again.</translation>
    </message>
</context>
<context>
    <name>SavedContentScreens</name>
    <message>
        <source>المحفوظات</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>ابحث برقم الصفحة أو السورة...</source>
        <translation>Search by page or surah number...</translation>
    </message>
    <message>
        <source>لا توجد صفحات محفوظة بعد</source>
        <translation>No saved pages yet</translation>
    </message>
    <message>
        <source>لا توجد نتائج مطابقة</source>
        <translation>No matching results</translation>
    </message>
    <message>
        <source>صفحة %1</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>الجزء %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>ابحث في الملاحظات...</source>
        <translation>Search notes...</translation>
    </message>
    <message>
        <source>الملاحظات</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>لا توجد ملاحظات بعد</source>
        <translation>No notes yet</translation>
    </message>
    <message>
        <source>اضغط مطولاً على آية لإضافة ملاحظة</source>
        <translation>Press and hold an ayah to add a note</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>آية %1</source>
        <translation>Ayah %1</translation>
    </message>
    <message numerus="yes">
        <source>%n صفحة محفوظة</source>
        <translation>
            <numerusform>%n saved page</numerusform>
            <numerusform>%n saved pages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n ملاحظة</source>
        <translation>
            <numerusform>%n note</numerusform>
            <numerusform>%n notes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SayingsDownloadPanel</name>
    <message>
        <source>ما رُوي عن النبي صلى الله عليه وسلم والصحابة والتابعين في تفسير الآية، مع تخريج كل رواية والحكم عليها.</source>
        <translation>What is reported from the Prophet ﷺ, the Companions and their Successors in explaining the ayah, with each narration&apos;s sources and grading.</translation>
    </message>
    <message>
        <source>يُنزَّل مرة ويُقرأ دون اتصال</source>
        <translation>Downloaded once and read offline</translation>
    </message>
    <message>
        <source>تنزيل</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>تعذّر التنزيل. تحقّق من الاتصال وحاول مرة أخرى.</source>
        <translation>Could not download. Check your connection and try again.</translation>
    </message>
    <message>
        <source>حذف التفسير بالمأثور؟</source>
        <translation>Delete the narrated tafsir?</translation>
    </message>
    <message>
        <source>يُحذف من الجهاز، ويمكن تنزيله مرة أخرى من هذه البطاقة.</source>
        <translation>It is deleted from the device and can be downloaded again from this card.</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>حذف</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>لا يتوفر خادم المحتوى في هذه النسخة، فلا يمكن تنزيل التفسير بالمأثور.</source>
        <translation>This version has no content server, so the narrated tafsir cannot be downloaded.</translation>
    </message>
    <message>
        <source>تعذّر التنزيل: لم يُعطِ الخادم الملف. حاول لاحقًا.</source>
        <translation>The download failed: the server did not give the file. Try later.</translation>
    </message>
    <message>
        <source>تعذّر التنزيل: وصل ملف لا يطابق الكتاب.</source>
        <translation>The download failed: the file that arrived does not match the book.</translation>
    </message>
    <message>
        <source>تعذّر التنزيل. حاول مرة أخرى.</source>
        <translation>The download failed. Try again.</translation>
    </message>
</context>
<context>
    <name>SettingsAppearanceScreen</name>
    <message>
        <source>نمط التطبيق</source>
        <translation>App theme</translation>
    </message>
    <message>
        <source>تلقائي</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>يتبع إعدادات الجهاز.</source>
        <translation>Follows the device settings.</translation>
    </message>
    <message>
        <source>فاتح</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>داكن</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>الوضع الداكن</source>
        <translation>Dark mode</translation>
    </message>
    <message>
        <source>يُفعَّل عند اختيار النمط الداكن أو عندما يكون الجهاز في الوضع الداكن.</source>
        <translation>On when the dark theme is chosen or the device is in dark mode.</translation>
    </message>
    <message>
        <source>وضع OLED</source>
        <translation>OLED mode</translation>
    </message>
    <message>
        <source>خلفية سوداء بالكامل لتوفير البطارية على شاشات OLED.</source>
        <translation>Fully black background to save battery on OLED screens.</translation>
    </message>
    <message>
        <source>خلفية بطاقة الصلاة</source>
        <translation>Prayer card background</translation>
    </message>
    <message>
        <source>المشهد يناسب وقت كل صلاة: فجرٌ هادئ، ظهيرةٌ مشرقة، ومغيبٌ ذهبي.</source>
        <translation>The scene suits each prayer&apos;s time: a quiet dawn, a bright noon, a golden sunset.</translation>
    </message>
    <message>
        <source>مشاهد مرسومة</source>
        <translation>Drawn scenes</translation>
    </message>
    <message>
        <source>سماء كل صلاة فوق الكثبان والنخيل والمساجد، يرسمها التطبيق.</source>
        <translation>Each prayer&apos;s sky above dunes, palms and mosques, drawn by the app.</translation>
    </message>
    <message>
        <source>لون هادئ</source>
        <translation>Calm colour</translation>
    </message>
    <message>
        <source>خلفية بلون واحد بلا صور.</source>
        <translation>A single-colour background without pictures.</translation>
    </message>
    <message>
        <source>التبديل</source>
        <translation>Switching</translation>
    </message>
    <message>
        <source>يُفعَّل عند اختيار «مشاهد مرسومة».</source>
        <translation>On when “Drawn scenes” is chosen.</translation>
    </message>
    <message>
        <source>صورة جديدة كل يوم</source>
        <translation>A new picture every day</translation>
    </message>
    <message>
        <source>المظهر</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>تنسيق الوقت</source>
        <translation>Time format</translation>
    </message>
    <message>
        <source>نظام 24 ساعة</source>
        <translation>24-hour clock</translation>
    </message>
    <message>
        <source>مثال: 14:30</source>
        <translation>Example: 14:30</translation>
    </message>
    <message>
        <source>نظام 12 ساعة</source>
        <translation>12-hour clock</translation>
    </message>
    <message>
        <source>مثال: 02:30 م</source>
        <translation>Example: 02:30 PM</translation>
    </message>
    <message>
        <source>نمط الأرقام</source>
        <translation>Numeral style</translation>
    </message>
    <message>
        <source>الأرقام العربية المستخدمة دولياً.</source>
        <translation>Arabic numerals used internationally.</translation>
    </message>
    <message>
        <source>الأرقام الهندية/العربية الشرقية.</source>
        <translation>Eastern Arabic (Hindi) numerals.</translation>
    </message>
    <message>
        <source>شكل أداة أوقات الصلاة</source>
        <translation>Prayer times widget style</translation>
    </message>
    <message>
        <source>الصلاة القادمة</source>
        <translation>Next prayer</translation>
    </message>
    <message>
        <source>الصلاة القادمة بخط كبير، وبقية اليوم بجانبها.</source>
        <translation>The next prayer in large type, with the rest of the day beside it.</translation>
    </message>
    <message>
        <source>الرصيف</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>اليوم كله على خط زمني يمتلئ مع مرور الوقت.</source>
        <translation>The whole day on a timeline that fills as time passes.</translation>
    </message>
    <message>
        <source>الجدول</source>
        <translation>Table</translation>
    </message>
    <message>
        <source>الصلوات الخمس بخط كبير وبلا زخرفة.</source>
        <translation>The five prayers in large type, without ornament.</translation>
    </message>
    <message>
        <source>اللغة، الأرقام والوقت</source>
        <translation>Language, numerals and time</translation>
    </message>
    <message>
        <source>تصحيح التاريخ الهجري</source>
        <translation>Hijri date correction</translation>
    </message>
    <message>
        <source>التحويل إلى هجري</source>
        <translation>Conversion to Hijri</translation>
    </message>
    <message>
        <source>تغيير</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>يوافق: %1</source>
        <translation>Corresponds to: %1</translation>
    </message>
    <message>
        <source>تنسيق التاريخ في الواجهة الرئيسية</source>
        <translation>Date format on the home screen</translation>
    </message>
    <message>
        <source>التاريخ</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>تتبدّل مشاهد كل صلاة تلقائيًّا يومًا بعد يوم.</source>
        <translation>Each prayer&apos;s scene changes by itself from one day to the next.</translation>
    </message>
</context>
<context>
    <name>SettingsModule</name>
    <message>
        <source>الدعم</source>
        <translation>Support</translation>
    </message>
</context>
<context>
    <name>SettingsNotificationsScreen</name>
    <message>
        <source>الإشعارات محجوبة من إعدادات النظام. اسمح بها من هناك ثم عد للتطبيق.</source>
        <translation>Notifications are blocked in the system settings. Allow them there, then come back to the app.</translation>
    </message>
    <message>
        <source>الإشعارات محجوبة من النظام</source>
        <translation>Notifications are blocked by the system</translation>
    </message>
    <message>
        <source>لن يصلك الأذان ولا التذكيرات حتى تسمح بالإشعارات. اضغط هنا للسماح بها ثم عد للتطبيق.</source>
        <translation>You will receive neither the adhan nor reminders until you allow notifications. Press here to allow them, then come back to the app.</translation>
    </message>
    <message>
        <source>تفعيل الإشعارات</source>
        <translation>Turn on notifications</translation>
    </message>
    <message>
        <source>قبل الأذان</source>
        <translation>Before the adhan</translation>
    </message>
    <message>
        <source>تنبيه اختياري قبل دخول وقت الصلاة.</source>
        <translation>An optional alert before the prayer time begins.</translation>
    </message>
    <message>
        <source>وقت الأذان</source>
        <translation>Adhan time</translation>
    </message>
    <message>
        <source>التحكم في تنبيه كل صلاة عند دخول وقتها.</source>
        <translation>Control each prayer&apos;s alert when its time begins.</translation>
    </message>
    <message>
        <source>بعد الأذان</source>
        <translation>After the adhan</translation>
    </message>
    <message>
        <source>تذكير الإقامة بعد الأذان بعدد دقائق تختاره.</source>
        <translation>An iqama reminder a number of minutes after the adhan that you choose.</translation>
    </message>
    <message>
        <source>إشعارات أخرى</source>
        <translation>Other notifications</translation>
    </message>
    <message>
        <source>الأذكار، الصيام، وإشعارات مخصصة.</source>
        <translation>Adhkar, fasting and custom notifications.</translation>
    </message>
    <message>
        <source>تنبيهات الأذكار</source>
        <translation>Adhkar reminders</translation>
    </message>
    <message>
        <source>تنبيهات متكررة لأذكار قصيرة تختارها.</source>
        <translation>Repeating alerts for short adhkar you choose.</translation>
    </message>
    <message>
        <source>المناسبات الإسلامية</source>
        <translation>Islamic occasions</translation>
    </message>
    <message>
        <source>تذكير بالصيام والعيدين وعشر ذي الحجة وعرفة وعاشوراء.</source>
        <translation>Reminders of fasting, the two Eids, the ten days of Dhul Hijjah, Arafah and Ashura.</translation>
    </message>
    <message>
        <source>التشغيل في الخلفية</source>
        <translation>Running in the background</translation>
    </message>
    <message>
        <source>اسمح للتطبيق بالعمل في الخلفية كي لا يوقف النظام الأذان توفيراً للبطارية.</source>
        <translation>Allow the app to run in the background so the system does not stop the adhan to save battery.</translation>
    </message>
    <message>
        <source>غير مسموح</source>
        <translation>Not allowed</translation>
    </message>
    <message>
        <source>الإشعارات</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>يتم استخدام هذه الإعدادات عند جدولة تنبيهات اليوم، وتستخدم تنبيهات الأذكار صوت النظام.</source>
        <translation>These settings are used when today&apos;s alerts are scheduled; adhkar reminders use the system sound.</translation>
    </message>
    <message>
        <source>لا يستطيع البرنامج فتح إعدادات الإشعارات على هذا الحاسوب؛ اسمح بها من إعدادات سطح المكتب ثم عد للتطبيق.</source>
        <translation>The program cannot open the notification settings on this computer; allow notifications in the desktop&apos;s settings, then come back.</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>رسائل غير مقروءة: %1</source>
        <translation>Unread messages: %1</translation>
    </message>
    <message>
        <source>التشغيل مع بدء Windows</source>
        <translation>Start with Windows</translation>
    </message>
    <message>
        <source>التشغيل عند تسجيل الدخول</source>
        <translation>Start at login</translation>
    </message>
    <message>
        <source>يعمل في الخلفية ليرفع الأذان دون فتحه</source>
        <translation>Runs in the background to call the adhan without being opened</translation>
    </message>
    <message>
        <source>بعد إغلاق النافذة يبقى Sabelune في شريط المهام بجوار الساعة ليرفع الأذان في وقته. للخروج منه تمامًا انقر أيقونته بالزر الأيمن.</source>
        <translation>After the window is closed Sabelune stays in the taskbar by the clock to call the adhan on time. To quit it completely, right-click its icon.</translation>
    </message>
    <message>
        <source>الإعدادات</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>الموقع</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>المواقيت</source>
        <translation>Prayer times</translation>
    </message>
    <message>
        <source>التاريخ</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>المظهر</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>الصفحة الرئيسية</source>
        <translation>Home screen</translation>
    </message>
    <message>
        <source>حول التطبيق</source>
        <translation>About the app</translation>
    </message>
    <message>
        <source>المساعدة</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ما الجديد</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>شارك التطبيق</source>
        <translation>Share the app</translation>
    </message>
    <message>
        <source>تواصل معنا</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>اكتب لنا من هنا، مع صور أو مقاطع أو رسالة صوتية، ويأتيك الرد في التطبيق.</source>
        <translation>Write to us from here, with pictures, videos or a voice message; the reply comes in the app.</translation>
    </message>
    <message>
        <source>تفعيل الإشعارات</source>
        <translation>Turn on notifications</translation>
    </message>
    <message>
        <source>إعدادات الإشعارات</source>
        <translation>Notification settings</translation>
    </message>
    <message>
        <source>قبل الأذان</source>
        <translation>Before the adhan</translation>
    </message>
    <message>
        <source>وقت الأذان</source>
        <translation>Adhan time</translation>
    </message>
    <message>
        <source>بعد الأذان</source>
        <translation>After the adhan</translation>
    </message>
    <message>
        <source>وقت الإقامة</source>
        <translation>Iqama time</translation>
    </message>
    <message>
        <source>إشعارات أخرى</source>
        <translation>Other notifications</translation>
    </message>
    <message>
        <source>تنبيهات الأذكار</source>
        <translation>Adhkar reminders</translation>
    </message>
    <message>
        <source>المناسبات الإسلامية</source>
        <translation>Islamic occasions</translation>
    </message>
    <message>
        <source>السنن الرواتب</source>
        <translation>Sunnah prayers</translation>
    </message>
    <message>
        <source>التشغيل في الخلفية</source>
        <translation>Running in the background</translation>
    </message>
    <message>
        <source>اسمح للتطبيق بالعمل في الخلفية كي لا يوقف النظام الأذان توفيراً للبطارية.</source>
        <translation>Allow the app to run in the background so the system does not stop the adhan to save battery.</translation>
    </message>
    <message>
        <source>غير مسموح</source>
        <translation>Not allowed</translation>
    </message>
</context>
<context>
    <name>SettingsSummaries</name>
    <message>
        <source>غير محدد</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>تلقائي • %1</source>
        <translation>Automatic • %1</translation>
    </message>
    <message>
        <source>فاتح</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>داكن</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>تلقائي</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>غير مفعّل</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>%1 تنبيهات</source>
        <translation>%1 alerts</translation>
    </message>
    <message>
        <source>بدون</source>
        <translation>None</translation>
    </message>
    <message>
        <source>الأذكار متوقفة</source>
        <translation>Adhkar paused</translation>
    </message>
    <message>
        <source>%1 تذكيرات</source>
        <translation>%1 reminders</translation>
    </message>
    <message>
        <source>متوقفة</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>%1 أذكار</source>
        <translation>%1 adhkar</translation>
    </message>
    <message>
        <source>مفعّلة</source>
        <translation>On</translation>
    </message>
    <message>
        <source>%1 من 5</source>
        <translation>%1 of 5</translation>
    </message>
    <message>
        <source>%1 من 7</source>
        <translation>%1 of 7</translation>
    </message>
    <message>
        <source>%1 من %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 يوم</source>
        <translation>%1 days</translation>
    </message>
    <message>
        <source>%1 يومان</source>
        <translation>%1 days</translation>
    </message>
    <message>
        <source>%1 د</source>
        <translation>%1 min</translation>
    </message>
</context>
<context>
    <name>SettingsTimeChips</name>
    <message>
        <source>%1 د</source>
        <translation>%1 min</translation>
    </message>
</context>
<context>
    <name>SettingsWidgetsScreen</name>
    <message>
        <source>أسود</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>داكن شفاف</source>
        <translation>Translucent dark</translation>
    </message>
    <message>
        <source>بلون التمييز</source>
        <translation>Accent colour</translation>
    </message>
    <message>
        <source>أبيض</source>
        <translation>White</translation>
    </message>
    <message>
        <source>مخصّص</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>النشاط المباشر يعرض عدّاد الصلاة القادمة على شاشة القفل وفي الجزيرة الديناميكية على أجهزة iPhone المدعومة.</source>
        <translation>The live activity shows the next prayer&apos;s countdown on the lock screen and in the Dynamic Island on supported iPhones.</translation>
    </message>
    <message>
        <source>النشاط المباشر للصلاة</source>
        <translation>Prayer live activity</translation>
    </message>
    <message>
        <source>تشغيل العدّاد الحي للصلاة القادمة.</source>
        <translation>Run the live countdown to the next prayer.</translation>
    </message>
    <message>
        <source>بانر شاشة القفل</source>
        <translation>Lock screen banner</translation>
    </message>
    <message>
        <source>لوحة العدّاد الكبيرة على شاشة القفل.</source>
        <translation>The large countdown panel on the lock screen.</translation>
    </message>
    <message>
        <source>الجزيرة الديناميكية</source>
        <translation>Dynamic Island</translation>
    </message>
    <message>
        <source>العدّاد والأيقونة في الجزيرة الديناميكية.</source>
        <translation>The countdown and icon in the Dynamic Island.</translation>
    </message>
    <message>
        <source>لون التمييز</source>
        <translation>Accent colour</translation>
    </message>
    <message>
        <source>يُستخدم لتلوين العدّاد والأيقونة وشريط التقدّم.</source>
        <translation>Colours the countdown, the icon and the progress bar.</translation>
    </message>
    <message>
        <source>خلفية النشاط المباشر</source>
        <translation>Live activity background</translation>
    </message>
    <message>
        <source>شكل خلفية البانر على شاشة القفل.</source>
        <translation>The look of the banner&apos;s background on the lock screen.</translation>
    </message>
    <message>
        <source>الودجات والنشاط المباشر</source>
        <translation>Widgets and live activity</translation>
    </message>
    <message>
        <source>إعادة التخطيط الافتراضي؟</source>
        <translation>Reset to the default layout?</translation>
    </message>
    <message>
        <source>سيُعاد ترتيب بطاقات الصفحة الرئيسية وتظهر كلها كما عند التثبيت الأول.</source>
        <translation>The home screen cards will be put back in order and all shown, as at first install.</translation>
    </message>
    <message>
        <source>إعادة</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>البطاقات</source>
        <translation>Cards</translation>
    </message>
    <message>
        <source>إعادة التخطيط تُرجع الترتيب الافتراضي وتُظهر كل البطاقات.</source>
        <translation>Resetting the layout restores the default order and shows all cards.</translation>
    </message>
    <message>
        <source>تخصيص تخطيط الرئيسية</source>
        <translation>Customise the home layout</translation>
    </message>
    <message>
        <source>ترتيب البطاقات وإظهارها أو إخفاؤها</source>
        <translation>Order the cards and show or hide them</translation>
    </message>
    <message>
        <source>إعادة التخطيط الافتراضي</source>
        <translation>Reset to the default layout</translation>
    </message>
    <message>
        <source>الصفحة الرئيسية</source>
        <translation>Home screen</translation>
    </message>
    <message>
        <source>تمت إعادة تخطيط الصفحة الرئيسية</source>
        <translation>The home screen layout was reset</translation>
    </message>
</context>
<context>
    <name>ShareGlassMenu</name>
    <message>
        <source>إغلاق</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>تم حفظ الملف</source>
        <translation>File saved</translation>
    </message>
    <message>
        <source>تم النسخ</source>
        <translation>Copied</translation>
    </message>
</context>
<context>
    <name>ShellScreen</name>
    <message>
        <source>الرئيسية</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>القرآن</source>
        <translation>Quran</translation>
    </message>
    <message>
        <source>الأذكار</source>
        <translation>Adhkar</translation>
    </message>
    <message>
        <source>التقويم</source>
        <translation>Calendar</translation>
    </message>
    <message>
        <source>المكتبة</source>
        <translation>Library</translation>
    </message>
</context>
<context>
    <name>StartupSteps</name>
    <message>
        <source>تعذّرت قراءة ملف الإعدادات، فلن تُحفظ أي تغييرات. يعمل البرنامج الآن بالإعدادات الافتراضية.</source>
        <translation>The settings file cannot be read, so settings cannot be saved. Running on default settings.</translation>
    </message>
    <message>
        <source>كان ملف الإعدادات تالفًا، فاستُعيدت آخر نسخة سليمة منه.</source>
        <translation>The settings file was damaged; the last good copy was restored.</translation>
    </message>
    <message>
        <source>كان ملف الإعدادات تالفًا، فاستُعيد منه ما أمكنت قراءته وعاد الباقي إلى قيمه الافتراضية.</source>
        <translation>The settings file was damaged; what could still be read was kept, the rest is back to its defaults.</translation>
    </message>
    <message>
        <source>كان ملف الإعدادات تالفًا ولا توجد نسخة سليمة منه، فعادت الإعدادات إلى قيمها الافتراضية.</source>
        <translation>The settings file was damaged and no good copy was found; settings are back to their defaults.</translation>
    </message>
</context>
<context>
    <name>StudyBrowseModule</name>
    <message>
        <source>تصفح الآيات</source>
        <translation>Browse ayahs</translation>
    </message>
    <message>
        <source>لا توجد ميزة دراسة بهذا الاسم.</source>
        <translation>No study feature has this name.</translation>
    </message>
</context>
<context>
    <name>StudyBrowseWidgets</name>
    <message>
        <source>مسح البحث</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>تصفّح</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>قراءة</source>
        <translation>Read</translation>
    </message>
</context>
<context>
    <name>StudyCardText</name>
    <message>
        <source>تعليق: %1</source>
        <translation>Comment: %1</translation>
    </message>
    <message>
        <source>%1 م.ب</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>يُجهَّز…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>موضع واحد</source>
        <translation>1 place</translation>
    </message>
    <message>
        <source>موضعين</source>
        <translation>2 places</translation>
    </message>
    <message>
        <source>%1 موضعًا</source>
        <translation>%1 places</translation>
    </message>
    <message>
        <source>%1 مواضع</source>
        <translation>%1 places</translation>
    </message>
    <message>
        <source>لا تأتي إلا في هذا الموضع</source>
        <translation>Occurs only in this place</translation>
    </message>
    <message>
        <source>تأتي في %1</source>
        <translation>Occurs in %1</translation>
    </message>
    <message>
        <source>يعدّها المشايخ %1</source>
        <translation>The scholars count %1</translation>
    </message>
</context>
<context>
    <name>StudyMarksViews</name>
    <message>
        <source>حُفظ في «محفوظاتي في الدراسة»</source>
        <translation>Saved to “My study saves”</translation>
    </message>
    <message>
        <source>أُزيل من المحفوظات</source>
        <translation>Removed from saved</translation>
    </message>
    <message>
        <source>تابع من حيث توقفت</source>
        <translation>Continue where you left off</translation>
    </message>
    <message>
        <source>إزالة من المحفوظات</source>
        <translation>Remove from saved</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>ما تحفظه من الجذور والأبواب والأسئلة والآيات، وآخر ما قرأت</source>
        <translation>The roots, chapters, questions and ayahs you save, and what you read last</translation>
    </message>
    <message>
        <source>محفوظاتي في الدراسة</source>
        <translation>My study saves</translation>
    </message>
    <message>
        <source>تابع: %1</source>
        <translation>Continue: %1</translation>
    </message>
    <message>
        <source>تابع: </source>
        <translation>Continue: </translation>
    </message>
    <message>
        <source>تابع من حيث توقفت: %1</source>
        <translation>Continue where you left off: %1</translation>
    </message>
</context>
<context>
    <name>StudyNoteCard</name>
    <message>
        <source>المصدر: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>مشاهدة المقطع على يوتيوب</source>
        <translation>Watch the clip on YouTube</translation>
    </message>
    <message>
        <source>المصدر على الشبكة</source>
        <translation>Source on the web</translation>
    </message>
    <message>
        <source>تظهر الصورة عند الاتصال بالإنترنت</source>
        <translation>The image appears when connected to the internet</translation>
    </message>
    <message>
        <source>لا يتوفر خادم المحتوى في هذه النسخة، فلا تظهر صور الملاحظات.</source>
        <translation>This version has no content server, so note images are not shown.</translation>
    </message>
</context>
<context>
    <name>StudySavedScreen</name>
    <message>
        <source>تعديل الملاحظة</source>
        <translation>Edit note</translation>
    </message>
    <message>
        <source>إضافة ملاحظة</source>
        <translation>Add note</translation>
    </message>
    <message>
        <source>إزالة من المحفوظات</source>
        <translation>Remove from saved</translation>
    </message>
    <message>
        <source>تراجع</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>أُزيل من المحفوظات</source>
        <translation>Removed from saved</translation>
    </message>
    <message>
        <source>ملاحظة</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>سطر قصير تتذكر به لماذا حفظته</source>
        <translation>A short line to remember why you saved it</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>حفظ</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>محفوظاتي في الدراسة</source>
        <translation>My study saves</translation>
    </message>
    <message>
        <source>المحفوظات</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>آخر ما قرأت</source>
        <translation>Last read</translation>
    </message>
    <message>
        <source>لا محفوظات بعد</source>
        <translation>Nothing saved yet</translation>
    </message>
    <message>
        <source>اضغط علامة الحفظ في جذر أو عَلَم أو باب نحو أو سؤال أو آية، تجده هنا.</source>
        <translation>Press the save mark on a root, a name, a grammar chapter, a question or an ayah and you&apos;ll find it here.</translation>
    </message>
    <message>
        <source>لم تقرأ شيئًا بعد</source>
        <translation>You haven&apos;t read anything yet</translation>
    </message>
    <message>
        <source>ما تفتحه في أدوات الدراسة يظهر هنا، لتعود إليه بلمسة.</source>
        <translation>What you open in the study tools appears here, to go back to with one touch.</translation>
    </message>
    <message>
        <source>مسح القائمة</source>
        <translation>Clear the list</translation>
    </message>
</context>
<context>
    <name>StudyTextSizeScreen</name>
    <message>
        <source>هكذا يبدو نصّ التفسير وسائر بطاقات الدراسة بالحجم الذي تختاره.</source>
        <translation>This is how the tafsir text and the other study cards look at the size you choose.</translation>
    </message>
    <message>
        <source>التفسير</source>
        <translation>Tafsir</translation>
    </message>
    <message>
        <source>تصغير</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>تكبير</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>حجم نص الدراسة</source>
        <translation>Study text size</translation>
    </message>
    <message>
        <source>الحجم الأصلي</source>
        <translation>Original size</translation>
    </message>
    <message>
        <source>يُكتب بهذا الحجم التفسير والإعراب ومعاني الكلمات وسائر أدوات الدراسة، في درج الآية وفي صفحات أدوات الدراسة وفي قارئ التفسير. أزرار التكبير والتصغير هناك تغيّر هذا الحجم نفسه.</source>
        <translation>Tafsir, i&apos;rab, word meanings and the other study tools are written at this size, in the ayah drawer, on the study tool pages and in the tafsir reader. The zoom buttons there change this same size.</translation>
    </message>
    <message>
        <source>%1٪</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>StudyToolsScreen</name>
    <message>
        <source>مكتبة التفاسير</source>
        <translation>Tafsir library</translation>
    </message>
    <message>
        <source>تفاسير أخرى تُنزَّل وتُقرأ دون اتصال</source>
        <translation>More tafsirs to download and read offline</translation>
    </message>
    <message>
        <source>الترجمات</source>
        <translation>Translations</translation>
    </message>
    <message>
        <source>ترجمات معاني القرآن بلغات كثيرة</source>
        <translation>Translations of the Quran&apos;s meanings in many languages</translation>
    </message>
    <message>
        <source>أدوات الدراسة</source>
        <translation>Study tools</translation>
    </message>
</context>
<context>
    <name>SupportBubble</name>
    <message>
        <source>المطوّر</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>بانتظار الإرسال</source>
        <translation>Waiting to send</translation>
    </message>
    <message>
        <source>احذف الرسالة</source>
        <translation>Delete the message</translation>
    </message>
</context>
<context>
    <name>SupportDraftChip</name>
    <message>
        <source>إزالة %1</source>
        <translation>Remove %1</translation>
    </message>
</context>
<context>
    <name>SupportMedia</name>
    <message>
        <source>رسالة صوتية · %1</source>
        <translation>Voice message · %1</translation>
    </message>
    <message>
        <source>رسالة صوتية</source>
        <translation>Voice message</translation>
    </message>
</context>
<context>
    <name>SupportNotices</name>
    <message>
        <source> (%1 ميغابايت)</source>
        <extracomment>The file&apos;s own size, put right after &quot;… is too large&quot; when it is known.</extracomment>
        <translation> (%1 MB)</translation>
    </message>
    <message>
        <source>الفيديو كبير%1. أرسل مقطعًا أقصر لا يتجاوز %2 ميغابايت، أو ضع رابطه في رسالة.</source>
        <translation>The video is too large%1. Send a shorter clip of no more than %2 MB, or put its link in a message.</translation>
    </message>
    <message>
        <source>الصورة كبيرة%1. أرسل صورة لا تتجاوز %2 ميغابايت.</source>
        <translation>The image is too large%1. Send an image of no more than %2 MB.</translation>
    </message>
    <message>
        <source>المقطع الصوتي كبير%1. أرسل مقطعًا أقصر لا يتجاوز %2 ميغابايت، أو ضع رابطه في رسالة.</source>
        <translation>The audio clip is too large%1. Send a shorter clip of no more than %2 MB, or put its link in a message.</translation>
    </message>
    <message>
        <source>الملف كبير%1. أرسل ملفًا لا يتجاوز %2 ميغابايت، أو ضع رابطه في رسالة.</source>
        <translation>The file is too large%1. Send a file of no more than %2 MB, or put its link in a message.</translation>
    </message>
    <message>
        <source>امتلأت مساحة الملفات في هذه المحادثة. أرسل رابطًا للملف بدلًا منه.</source>
        <translation>The file space in this conversation is full. Send a link to the file instead.</translation>
    </message>
    <message>
        <source>هذا النوع من الملفات لا يُقبل. أرسله بصيغة أخرى، أو ضع رابطه في رسالة.</source>
        <translation>This file type is not accepted. Send it in another format, or put its link in a message.</translation>
    </message>
    <message>
        <source>لم يعد الملف موجودًا على الجهاز. احذف الرسالة وأرفقه من جديد.</source>
        <translation>The file is no longer on the device. Delete the message and attach it again.</translation>
    </message>
</context>
<context>
    <name>SupportScreen</name>
    <message>
        <source>لا اتصال الآن. ستُرسل رسائلك وحدها حين يعود الاتصال.</source>
        <translation>No connection now. Your messages will be sent by themselves when the connection returns.</translation>
    </message>
    <message>
        <source>لا يمكن إرسال رسائل جديدة من هذا الجهاز.</source>
        <translation>New messages cannot be sent from this device.</translation>
    </message>
    <message>
        <source>ما يُرسل مع رسالتك</source>
        <translation>What is sent with your message</translation>
    </message>
    <message>
        <source>اكتب لنا</source>
        <translation>Write to us</translation>
    </message>
    <message>
        <source>خطأ وجدته، أو اقتراح، أو سؤال. يصل كلامك إلى المطوّر مباشرة، ويأتيك الرد هنا مع إشعار. تستطيع إرفاق صور أو مقاطع أو ملفات، أو تسجيل رسالة صوتية.</source>
        <translation>A fault you found, a suggestion or a question. Your words reach the developer directly, and the reply comes here with a notification. You can attach pictures, videos or files, or record a voice message.</translation>
    </message>
    <message>
        <source>رجوع</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>ليعرف المطوّر جهازك وإصدار التطبيق دون أن يسألك. لا يُرسل شيء غير هذا.</source>
        <translation>So the developer knows your device and app version without asking you. Nothing else is sent.</translation>
    </message>
    <message>
        <source>صورة أو فيديو من المعرض</source>
        <translation>Picture or video from the gallery</translation>
    </message>
    <message>
        <source>ملف أو مقطع صوتي</source>
        <translation>File or audio clip</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>اكتب رسالتك…</source>
        <translation>Write your message…</translation>
    </message>
    <message>
        <source>إرفاق</source>
        <translation>Attach</translation>
    </message>
    <message>
        <source>إنهاء التسجيل</source>
        <translation>Finish recording</translation>
    </message>
    <message>
        <source>إرسال</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>رسالة صوتية</source>
        <translation>Voice message</translation>
    </message>
    <message>
        <source>جارٍ ضغط الفيديو… %1</source>
        <translation>Compressing the video… %1</translation>
    </message>
    <message>
        <source>يُسجَّل… %1</source>
        <translation>Recording… %1</translation>
    </message>
    <message>
        <source>اسمح للتطبيق باستعمال الميكروفون لتسجيل رسالة صوتية.</source>
        <translation>Allow the app to use the microphone to record a voice message.</translation>
    </message>
    <message>
        <source>صور ومقاطع (*.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.mp4 *.m4v *.mov *.webm *.3gp *.mkv)</source>
        <translation>Pictures and videos (*.jpg *.jpeg *.png *.heic *.heif *.webp *.gif *.mp4 *.m4v *.mov *.webm *.3gp *.mkv)</translation>
    </message>
    <message>
        <source>خطأ وجدته، أو اقتراح، أو سؤال. يصل كلامك إلى المطوّر مباشرة، ويأتيك الرد هنا مع إشعار. تستطيع إرفاق صور أو مقاطع أو ملفات.</source>
        <translation>A fault you found, a suggestion or a question. Your words reach the developer directly, and the reply comes here with a notification. You can attach pictures, videos or files.</translation>
    </message>
    <message>
        <source>لا توجد على هذا الجهاز أداة لتسجيل الصوت.</source>
        <translation>This device has no tool for recording sound.</translation>
    </message>
    <message>
        <source>تعذّر فتح أي ميكروفون على هذا الجهاز.</source>
        <translation>No microphone could be opened on this device.</translation>
    </message>
    <message>
        <source>تعذّر تشغيل أداة تسجيل الصوت.</source>
        <translation>The sound recording tool could not be started.</translation>
    </message>
    <message>
        <source>تعذّر بدء التسجيل الصوتي.</source>
        <translation>The voice recording could not be started.</translation>
    </message>
</context>
<context>
    <name>SupportScreenRules</name>
    <message>
        <source>لم تُرسل · أعد المحاولة</source>
        <translation>Not sent · try again</translation>
    </message>
    <message>
        <source>توقف الإرسال · أعد الآن</source>
        <translation>Sending stopped · retry now</translation>
    </message>
    <message>
        <source>توقف الرفع عند %1 · أكمل الآن</source>
        <translation>Upload stopped at %1 · finish now</translation>
    </message>
    <message>
        <source>يُرفع %1</source>
        <translation>Uploading %1</translation>
    </message>
    <message>
        <source>سيُكمل الرفع من حيث توقف حين يعود الاتصال أو تفتح هذه الصفحة.</source>
        <translation>The upload will continue where it stopped when the connection returns or you open this page.</translation>
    </message>
    <message>
        <source>ملف كبير: أبقِ التطبيق مفتوحًا حتى يكتمل الرفع. إن أُغلق أكمل من حيث توقف.</source>
        <translation>Large file: keep the app open until the upload finishes. If it closes, it continues where it stopped.</translation>
    </message>
</context>
<context>
    <name>SupportVideo</name>
    <message>
        <source>فيديو مدته %1، اضغط للتشغيل</source>
        <translation>Video, %1 long, press to play</translation>
    </message>
    <message>
        <source>فيديو، اضغط للتشغيل</source>
        <translation>Video, press to play</translation>
    </message>
    <message>
        <source>أعد المحاولة</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>فيديو</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>تعذّر تشغيل الفيديو</source>
        <translation>Could not play the video</translation>
    </message>
</context>
<context>
    <name>SuraNameFont</name>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>الجزء %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>الحزب %1</source>
        <translation>Hizb %1</translation>
    </message>
</context>
<context>
    <name>SurahInfoScreen</name>
    <message>
        <source>عن السورة</source>
        <translation>About the surah</translation>
    </message>
    <message>
        <source>تصغير الخط</source>
        <translation>Smaller text</translation>
    </message>
    <message>
        <source>تكبير الخط</source>
        <translation>Larger text</translation>
    </message>
    <message>
        <source>نسخ</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
</context>
<context>
    <name>SurahInfoText</name>
    <message>
        <source>المصدر: الموسوعة القرآنية %1، معلومات السور</source>
        <translation>Source: the Quranic Encyclopedia %1, surah information</translation>
    </message>
    <message>
        <source>نبذة عن السورة</source>
        <translation>About the surah</translation>
    </message>
    <message>
        <source>نبذة</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>أسماؤها</source>
        <translation>Its names</translation>
    </message>
    <message>
        <source>مقاصدها</source>
        <translation>Its aims</translation>
    </message>
    <message>
        <source>موضوعاتها</source>
        <translation>Its topics</translation>
    </message>
    <message>
        <source>فضلها</source>
        <translation>Its virtues</translation>
    </message>
    <message>
        <source>من هدي النبي ﷺ فيها</source>
        <translation>The Prophet&apos;s ﷺ guidance in it</translation>
    </message>
    <message>
        <source>هدي النبي ﷺ</source>
        <translation>The Prophet&apos;s ﷺ guidance</translation>
    </message>
    <message>
        <source>الآية %1</source>
        <translation>Ayah %1</translation>
    </message>
    <message>
        <source>الآيات %1-%2</source>
        <translation>Ayahs %1-%2</translation>
    </message>
</context>
<context>
    <name>SurahInfoView</name>
    <message>
        <source>نزولها</source>
        <translation>Revelation</translation>
    </message>
    <message>
        <source>آياتها</source>
        <translation>Ayahs</translation>
    </message>
    <message>
        <source>في المصحف</source>
        <translation>In the mushaf</translation>
    </message>
    <message>
        <source>في النزول</source>
        <translation>In revelation order</translation>
    </message>
</context>
<context>
    <name>SurahListScreen</name>
    <message>
        <source>سورة %1</source>
        <translation>Surah %1</translation>
    </message>
    <message>
        <source>سورة</source>
        <translation>Surah</translation>
    </message>
    <message>
        <source>نقزة</source>
        <translation>Naqza</translation>
    </message>
    <message>
        <source>جزء</source>
        <translation>Juz</translation>
    </message>
    <message>
        <source>حزب</source>
        <translation>Hizb</translation>
    </message>
    <message>
        <source>ثمن</source>
        <translation>Thumn</translation>
    </message>
    <message>
        <source>فهرس القرآن</source>
        <translation>Quran contents</translation>
    </message>
    <message>
        <source>المصحف</source>
        <translation>Mushaf</translation>
    </message>
    <message>
        <source>مسح البحث</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>تعذّر تحميل الأجزاء.</source>
        <translation>Could not load the juz list.</translation>
    </message>
    <message>
        <source>النقزة %1</source>
        <translation>Naqza %1</translation>
    </message>
    <message>
        <source>جزء %1</source>
        <translation>Juz %1</translation>
    </message>
    <message>
        <source>ربع %1</source>
        <translation>Quarter %1</translation>
    </message>
    <message>
        <source>من سورة %1 · الجزء %2</source>
        <translation>From Surah %1 · Juz %2</translation>
    </message>
    <message>
        <source>من سورة %1</source>
        <translation>From Surah %1</translation>
    </message>
    <message>
        <source>من سورة %1 · الآية %2</source>
        <translation>From Surah %1 · ayah %2</translation>
    </message>
    <message>
        <source>يبدأ من %1 %2</source>
        <translation>Starts at %1 %2</translation>
    </message>
</context>
<context>
    <name>SurahModel</name>
    <message>
        <source>مكية</source>
        <translation>Meccan</translation>
    </message>
    <message>
        <source>مدنية</source>
        <translation>Medinan</translation>
    </message>
</context>
<context>
    <name>TafsirAyahReader</name>
    <message>
        <source>بحث في التفسير</source>
        <translation>Search the tafsir</translation>
    </message>
    <message>
        <source>حفظ الآية</source>
        <translation>Save the ayah</translation>
    </message>
    <message>
        <source>الآية السابقة</source>
        <translation>Previous ayah</translation>
    </message>
    <message>
        <source>الآية التالية</source>
        <translation>Next ayah</translation>
    </message>
    <message>
        <source>إعدادات القراءة</source>
        <translation>Reading settings</translation>
    </message>
    <message>
        <source>إزالة الحفظ</source>
        <translation>Remove bookmark</translation>
    </message>
    <message>
        <source>هذه أول آية</source>
        <translation>This is the first ayah</translation>
    </message>
    <message>
        <source>هذه آخر آية</source>
        <translation>This is the last ayah</translation>
    </message>
    <message>
        <source>تم حفظ الآية</source>
        <translation>Ayah saved</translation>
    </message>
    <message>
        <source>تم إزالة الحفظ</source>
        <translation>Bookmark removed</translation>
    </message>
    <message>
        <source>تم نسخ التفسير</source>
        <translation>Tafsir copied</translation>
    </message>
    <message>
        <source>تعذّر فتح هذا التفسير</source>
        <translation>Could not open this tafsir</translation>
    </message>
    <message>
        <source>بحث في التفسير، %1</source>
        <translation>Search the tafsir, %1</translation>
    </message>
</context>
<context>
    <name>TafsirBookBar</name>
    <message>
        <source>تغيير</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>TafsirBookSwitcher</name>
    <message>
        <source>اختر التفسير</source>
        <translation>Choose the tafsir</translation>
    </message>
    <message>
        <source>تفاسير أخرى للتنزيل</source>
        <translation>More tafsirs to download</translation>
    </message>
</context>
<context>
    <name>TafsirBooksScreen</name>
    <message>
        <source>التفاسير</source>
        <translation>Tafsirs</translation>
    </message>
    <message>
        <source>ابحث عن تفسير...</source>
        <translation>Search for a tafsir...</translation>
    </message>
    <message>
        <source>مسح</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>لا توجد نتائج مطابقة.</source>
        <translation>No matching results.</translation>
    </message>
</context>
<context>
    <name>TafsirEntryPage</name>
    <message>
        <source>نص الآيات</source>
        <translation>Text of the ayahs</translation>
    </message>
    <message>
        <source>نص الآية</source>
        <translation>Text of the ayah</translation>
    </message>
    <message>
        <source>نسخ</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>مشاركة</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>تفسير %1</source>
        <translation>Tafsir of %1</translation>
    </message>
    <message>
        <source>تفسير %1 معًا</source>
        <translation>Tafsir of %1 together</translation>
    </message>
</context>
<context>
    <name>TafsirNavigation</name>
    <message>
        <source>اختر التفسير</source>
        <translation>Choose the tafsir</translation>
    </message>
    <message>
        <source>تفاسير أخرى للتنزيل</source>
        <translation>More tafsirs to download</translation>
    </message>
</context>
<context>
    <name>TafsirReaderData</name>
    <message>
        <source>الآيات %1–%2</source>
        <translation>Ayahs %1–%2</translation>
    </message>
    <message>
        <source>الآية %1</source>
        <translation>Ayah %1</translation>
    </message>
    <message>
        <source>البسملة</source>
        <translation>Basmala</translation>
    </message>
</context>
<context>
    <name>TafsirReaderScreen</name>
    <message>
        <source>بحث في التفسير</source>
        <translation>Search the tafsir</translation>
    </message>
    <message>
        <source>محفوظات التفسير</source>
        <translation>Tafsir bookmarks</translation>
    </message>
    <message>
        <source>فهرس السور</source>
        <translation>Surah index</translation>
    </message>
    <message>
        <source>اختر سورة لقراءة تفسيرها من أول آية.</source>
        <translation>Choose a surah to read its tafsir from the first ayah.</translation>
    </message>
    <message>
        <source>أكمل القراءة</source>
        <translation>Continue reading</translation>
    </message>
    <message>
        <source>تعذّر تحميل التفسير. أعد فتح التطبيق بعد اكتمال التحديث.</source>
        <translation>Could not load the tafsir. Reopen the app after the update finishes.</translation>
    </message>
    <message>
        <source>لا يحوي هذا التفسير نصوصاً بعد.</source>
        <translation>This tafsir has no texts yet.</translation>
    </message>
    <message>
        <source>%1 آية</source>
        <translation>%1 ayahs</translation>
    </message>
    <message>
        <source>%1 سورة · %2 آية</source>
        <translation>%1 surahs · %2 ayahs</translation>
    </message>
</context>
<context>
    <name>TafsirReaderSheets</name>
    <message>
        <source>مضغوط</source>
        <translation>Compact</translation>
    </message>
    <message>
        <source>مريح</source>
        <translation>Comfortable</translation>
    </message>
    <message>
        <source>عادي</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>فهرس التفسير</source>
        <translation>Tafsir contents</translation>
    </message>
    <message>
        <source>ابحث بسورة أو رقم آية...</source>
        <translation>Search by surah or ayah number...</translation>
    </message>
    <message>
        <source>لا توجد سور مطابقة</source>
        <translation>No matching surahs</translation>
    </message>
    <message>
        <source>لا توجد آيات مطابقة</source>
        <translation>No matching ayahs</translation>
    </message>
    <message>
        <source>السور</source>
        <translation>Surahs</translation>
    </message>
    <message>
        <source>الآيات</source>
        <translation>Ayahs</translation>
    </message>
    <message>
        <source>بحث في التفسير</source>
        <translation>Search the tafsir</translation>
    </message>
    <message>
        <source>ابحث في نص التفسير...</source>
        <translation>Search the tafsir text...</translation>
    </message>
    <message>
        <source>ابدأ بكتابة كلمة</source>
        <translation>Start typing a word</translation>
    </message>
    <message>
        <source>لا توجد نتائج</source>
        <translation>No results</translation>
    </message>
    <message>
        <source>محفوظات التفسير</source>
        <translation>Tafsir bookmarks</translation>
    </message>
    <message>
        <source>لا توجد آيات محفوظة</source>
        <translation>No saved ayahs</translation>
    </message>
    <message>
        <source>اضغط علامة الحفظ أثناء قراءة الآية لإضافتها هنا.</source>
        <translation>Press the save mark while reading an ayah to add it here.</translation>
    </message>
    <message>
        <source>تصغير</source>
        <translation>Smaller</translation>
    </message>
    <message>
        <source>تكبير</source>
        <translation>Larger</translation>
    </message>
    <message>
        <source>العرض</source>
        <translation>View</translation>
    </message>
    <message>
        <source>حجم النص</source>
        <translation>Text size</translation>
    </message>
    <message>
        <source>تباعد السطور</source>
        <translation>Line spacing</translation>
    </message>
    <message>
        <source>ضبط المحاذاة</source>
        <translation>Justify text</translation>
    </message>
    <message>
        <source>%1 آية</source>
        <translation>%1 ayahs</translation>
    </message>
    <message>
        <source>موضع %1 من %2</source>
        <translation>Match %1 of %2</translation>
    </message>
</context>
<context>
    <name>TafsirUi</name>
    <message>
        <source>كتب التفسير غير مثبّتة على هذا الجهاز.</source>
        <translation>The tafsir books are not installed on this device.</translation>
    </message>
    <message>
        <source>«%1» غير مثبّت على هذا الجهاز.</source>
        <translation>“%1” is not installed on this device.</translation>
    </message>
</context>
<context>
    <name>TafsirUnderAyahsScreen</name>
    <message>
        <source>تفاسير أخرى للتنزيل</source>
        <translation>More tafsirs to download</translation>
    </message>
    <message>
        <source>لا يتوفر تفسير لهذه الآية في الكتاب المحدد.</source>
        <translation>No tafsir of this ayah in the selected book.</translation>
    </message>
    <message>
        <source>تغيير التفسير، %1</source>
        <translation>Change tafsir, %1</translation>
    </message>
    <message>
        <source>الآية %1</source>
        <translation>Ayah %1</translation>
    </message>
    <message>
        <source>تفسير الآيات %1–%2</source>
        <translation>Tafsir of ayahs %1–%2</translation>
    </message>
    <message>
        <source>تفسيرها بعد الآية %1</source>
        <translation>Its tafsir follows ayah %1</translation>
    </message>
</context>
<context>
    <name>TasbihMenus</name>
    <message>
        <source>إيقاف الاهتزاز</source>
        <translation>Turn off vibration</translation>
    </message>
    <message>
        <source>تفعيل الاهتزاز</source>
        <translation>Turn on vibration</translation>
    </message>
    <message>
        <source>أغلق صوت العداد</source>
        <translation>Mute the counter sound</translation>
    </message>
    <message>
        <source>تفعيل صوت العداد</source>
        <translation>Turn on the counter sound</translation>
    </message>
    <message>
        <source>إيقاف العداد التلقائي</source>
        <translation>Turn off the auto counter</translation>
    </message>
    <message>
        <source>تفعيل العداد التلقائي</source>
        <translation>Turn on the auto counter</translation>
    </message>
    <message>
        <source>اختر الذكر</source>
        <translation>Choose the dhikr</translation>
    </message>
    <message>
        <source>العد الصوتي</source>
        <translation>Voice counting</translation>
    </message>
    <message>
        <source>يُستخدم الميكروفون للتعرف على الذكر الحالي وزيادة العداد تلقائياً. لا يتم تسجيل أو حفظ أي صوت.</source>
        <translation>The microphone is used to recognise the current dhikr and raise the count automatically. No sound is recorded or saved.</translation>
    </message>
    <message>
        <source>إلغاء</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>متابعة</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>✓ هدف الدورة: %1</source>
        <translation>✓ Round target: %1</translation>
    </message>
    <message>
        <source>هدف الدورة: %1</source>
        <translation>Round target: %1</translation>
    </message>
    <message>
        <source>المجموع: %1</source>
        <translation>Total: %1</translation>
    </message>
</context>
<context>
    <name>TasbihScreen</name>
    <message>
        <source>رجوع</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>إعادة</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>قائمة الأذكار</source>
        <translation>Adhkar list</translation>
    </message>
    <message>
        <source>المزيد</source>
        <translation>More</translation>
    </message>
    <message>
        <source>عداد تلقائي مفعّل</source>
        <translation>Auto counter on</translation>
    </message>
    <message>
        <source>عداد تلقائي متوقف</source>
        <translation>Auto counter off</translation>
    </message>
    <message>
        <source>اهتزاز مفعّل</source>
        <translation>Vibration on</translation>
    </message>
    <message>
        <source>بدون اهتزاز</source>
        <translation>No vibration</translation>
    </message>
    <message>
        <source>تراجع</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>صُفّر العدّ</source>
        <translation>Count reset</translation>
    </message>
    <message>
        <source>فتح الإعدادات</source>
        <translation>Open settings</translation>
    </message>
    <message>
        <source>يُرجى السماح بالميكروفون من إعدادات التطبيق</source>
        <translation>Please allow the microphone in the app settings</translation>
    </message>
    <message>
        <source>العد الصوتي غير متاح على هذا الجهاز</source>
        <translation>Voice counting is not available on this device</translation>
    </message>
    <message>
        <source>سمعت: %1</source>
        <translation>Heard: %1</translation>
    </message>
    <message>
        <source>%1 — سبّح</source>
        <translation>%1 — glorify</translation>
    </message>
    <message>
        <source>تعذّر تنزيل نموذج العد الصوتي، حاول مرة أخرى</source>
        <translation>The voice counting model could not be downloaded. Try again.</translation>
    </message>
</context>
<context>
    <name>TasbihTexts</name>
    <message>
        <source>%1 من %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1، الدورات المكتملة %2</source>
        <translation>%1, completed rounds %2</translation>
    </message>
    <message>
        <source>يعود إلى الصفر عند %1</source>
        <translation>Returns to zero at %1</translation>
    </message>
    <message>
        <source>يتابع العدّ بعد %1</source>
        <translation>Keeps counting after %1</translation>
    </message>
</context>
<context>
    <name>TasbihWidgets</name>
    <message>
        <source>تنزيل نموذج العد الصوتي…</source>
        <translation>Downloading the voice counting model…</translation>
    </message>
    <message>
        <source>إيقاف العد الصوتي</source>
        <translation>Stop voice counting</translation>
    </message>
    <message>
        <source>العد الصوتي</source>
        <translation>Voice counting</translation>
    </message>
</context>
<context>
    <name>TasmeeModelStore</name>
    <message>
        <source>لا يتوفر خادم المحتوى في هذه النسخة، فلا يمكن تنزيل نموذج العد الصوتي.</source>
        <translation>This version has no content server, so the voice-counting model cannot be downloaded.</translation>
    </message>
</context>
<context>
    <name>TasmeeTexts</name>
    <message>
        <source>الملف المُنزَّل غير مكتمل</source>
        <translation>The downloaded file is incomplete</translation>
    </message>
    <message>
        <source>تعذّر الاتصال — تحقّق من الشبكة</source>
        <translation>Could not connect — check the network</translation>
    </message>
    <message>
        <source>تعذّر تنزيل نموذج التسميع</source>
        <translation>Could not download the recitation model</translation>
    </message>
    <message>
        <source>تعذّر تجهيز نموذج التسميع</source>
        <translation>Could not prepare the recitation model</translation>
    </message>
    <message>
        <source>تعذّر بدء الاستماع</source>
        <translation>Could not start listening</translation>
    </message>
</context>
<context>
    <name>TimingScreens</name>
    <message>
        <source>قبل الشروق بـ</source>
        <translation>Before sunrise by</translation>
    </message>
    <message>
        <source>بعد الشروق بـ</source>
        <translation>After sunrise by</translation>
    </message>
    <message>
        <source>تنبيه قبل وقت الشروق.</source>
        <translation>An alert before sunrise.</translation>
    </message>
    <message>
        <source>تنبيه بعد وقت الشروق.</source>
        <translation>An alert after sunrise.</translation>
    </message>
    <message>
        <source>فعّل «الشروق» من «وقت الأذان» ليصلك هذا التنبيه.</source>
        <translation>Turn on “Sunrise” in “Adhan time” to receive this alert.</translation>
    </message>
    <message>
        <source>قبل الأذان بـ</source>
        <translation>Before the adhan by</translation>
    </message>
    <message>
        <source>بعد الأذان بـ</source>
        <translation>After the adhan by</translation>
    </message>
    <message>
        <source>تنبيه اختياري قبل دخول وقت الصلاة.</source>
        <translation>An optional alert before the prayer time begins.</translation>
    </message>
    <message>
        <source>تذكير الإقامة بعد الأذان.</source>
        <translation>An iqama reminder after the adhan.</translation>
    </message>
    <message>
        <source>فعّل تنبيه الأذان لهذه الصلاة من «وقت الأذان» ليصلك هذا التنبيه.</source>
        <translation>Turn on the adhan alert for this prayer in “Adhan time” to receive this alert.</translation>
    </message>
    <message>
        <source>يوم الجمعة تُستخدم دقائق «الجمعة» ويُشترط تفعيل أذان الجمعة من «وقت الأذان».</source>
        <translation>On Friday the “Jumuah” minutes are used, and the Jumuah adhan must be on in “Adhan time”.</translation>
    </message>
    <message>
        <source>صوت قبل %1</source>
        <translation>Sound before %1</translation>
    </message>
    <message>
        <source>صوت بعد %1</source>
        <translation>Sound after %1</translation>
    </message>
    <message>
        <source>اختر الصوت الذي يسبق التنبيه.</source>
        <translation>Choose the sound that comes before the alert.</translation>
    </message>
    <message>
        <source>اختر صوت تذكير الإقامة بعد الأذان.</source>
        <translation>Choose the iqama reminder sound after the adhan.</translation>
    </message>
    <message>
        <source>الجمعة</source>
        <translation>Jumuah</translation>
    </message>
    <message>
        <source>تنبيه قبل أذان الظهر يوم الجمعة.</source>
        <translation>An alert before the dhuhr adhan on Friday.</translation>
    </message>
    <message>
        <source>تذكير الإقامة بعد أذان الجمعة.</source>
        <translation>An iqama reminder after the Jumuah adhan.</translation>
    </message>
    <message>
        <source>فعّل «الجمعة» من «وقت الأذان» ليصلك تنبيه الجمعة.</source>
        <translation>Turn on “Jumuah” in “Adhan time” to receive the Jumuah alert.</translation>
    </message>
    <message>
        <source>صوت قبل الجمعة</source>
        <translation>Sound before Jumuah</translation>
    </message>
    <message>
        <source>صوت بعد الجمعة</source>
        <translation>Sound after Jumuah</translation>
    </message>
    <message>
        <source>يُستخدم يوم الجمعة لصلاة الظهر.</source>
        <translation>Used on Friday for the dhuhr prayer.</translation>
    </message>
    <message>
        <source>يُستخدم يوم الجمعة بعد أذان الظهر.</source>
        <translation>Used on Friday after the dhuhr adhan.</translation>
    </message>
    <message>
        <source>تطبيق %1 على الكل</source>
        <translation>Apply %1 to all</translation>
    </message>
    <message>
        <source>الصوت</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>%1 د</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>الافتراضي</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>قبل الأذان</source>
        <translation>Before the adhan</translation>
    </message>
    <message>
        <source>المفتاح يفعّل التنبيه أو يوقفه. «الوقت» يحدد عدد الدقائق قبل الأذان (أو قبل الشروق / قبل الجمعة) فقط عندما يكون مفعّلاً.</source>
        <translation>The switch turns the alert on or off. “Time” sets the minutes before the adhan (or before sunrise / before Jumuah) only when it is on.</translation>
    </message>
    <message>
        <source>إيقاف الكل</source>
        <translation>Turn all off</translation>
    </message>
    <message>
        <source>بعد الأذان</source>
        <translation>After the adhan</translation>
    </message>
    <message>
        <source>وقت إقامة %1</source>
        <translation>%1 iqama time</translation>
    </message>
    <message>
        <source>وقت الإقامة</source>
        <translation>Iqama time</translation>
    </message>
    <message>
        <source>بدون إقامة</source>
        <translation>No iqama</translation>
    </message>
    <message>
        <source>المفتاح يفعّل تذكير الإقامة أو يوقفه. يأتي التذكير عند وقت الإقامة نفسه الذي تعدّ له الرئيسية، وبعد الشروق بالدقائق التي تحددها.</source>
        <translation>The switch turns the iqama reminder on or off. The reminder comes at the same iqama time home counts down to, and after sunrise at the minutes you set.</translation>
    </message>
    <message>
        <source>كم دقيقة بين الأذان والإقامة في مسجدك. يُستخدم في عدّاد الرئيسية «بقي على الإقامة» بعد دخول وقت الصلاة، ويُذكر في إشعار الأذان، وعنده يأتي تذكير الإقامة.</source>
        <translation>How many minutes lie between the adhan and the iqama at your mosque. Home counts down to it after the prayer time begins, the adhan notice names it, and the iqama reminder comes at it.</translation>
    </message>
</context>
<context>
    <name>TodaySheet</name>
    <message>
        <source>لم تُحسب مواقيت اليوم بعد. اختر مدينتك من الإعدادات.</source>
        <translation>Today&apos;s prayer times have not been calculated yet. Choose your city in the settings.</translation>
    </message>
    <message>
        <source>بعد %1</source>
        <translation>In %1</translation>
    </message>
    <message>
        <source>، الصلاة التالية</source>
        <translation>, the next prayer</translation>
    </message>
    <message>
        <source>التالية %1 غداً · بعد %2</source>
        <translation>Next %1 tomorrow · in %2</translation>
    </message>
</context>
<context>
    <name>TrayCardTexts</name>
    <message>
        <source>إعراب القرآن الكريم، لأحمد عبيد الدعاس وأحمد محمد حميدان وإسماعيل محمود القاسم</source>
        <translation>I&apos;rab of the Holy Quran, by Ahmad Ubaid al-Da&apos;as, Ahmad Muhammad Humaidan and Isma&apos;il Mahmud al-Qasim</translation>
    </message>
    <message>
        <source>الآيات من %1 إلى %2</source>
        <translation>Ayahs %1 to %2</translation>
    </message>
    <message>
        <source>مصدر</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>مع ما بعدها</source>
        <translation>With what follows</translation>
    </message>
    <message>
        <source>(قراءة قالون)</source>
        <translation>(Qalun&apos;s reading)</translation>
    </message>
    <message>
        <source>قال %1</source>
        <translation>%1 said</translation>
    </message>
    <message>
        <source>(ت %1 هـ)</source>
        <translation>(d. %1 AH)</translation>
    </message>
    <message>
        <source>ج %1</source>
        <translation>Vol. %1</translation>
    </message>
    <message>
        <source>ص %1</source>
        <translation>p. %1</translation>
    </message>
    <message>
        <source>مقاطع مرئية</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>المصدر: الموسوعة القرآنية</source>
        <translation>Source: the Quranic Encyclopedia</translation>
    </message>
    <message>
        <source>المصدر: الإيضاح لناسخ القرآن ومنسوخه، مكي بن أبي طالب (ت ٤٣٧ هـ)، تحقيق أحمد حسن فرحات، عن الموسوعة القرآنية</source>
        <translation>Source: al-Idah li-Nasikh al-Quran wa Mansukhih, Makki ibn Abi Talib (d. 437 AH), edited by Ahmad Hasan Farhat, from the Quranic Encyclopedia</translation>
    </message>
</context>
<context>
    <name>TrayRecitation</name>
    <message>
        <source>جارٍ التحميل</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>إيقاف مؤقت</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>متابعة التلاوة</source>
        <translation>Continue the recitation</translation>
    </message>
    <message>
        <source>تشغيل من هذه الآية</source>
        <translation>Play from this ayah</translation>
    </message>
    <message>
        <source>قيد التشغيل</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>تُتلى الآن الآية %1</source>
        <translation>Now reciting ayah %1</translation>
    </message>
    <message>
        <source>متوقف مؤقتاً</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>اضغط للبدء من هذه الآية</source>
        <translation>Press to start from this ayah</translation>
    </message>
</context>
<context>
    <name>TrayRows</name>
    <message>
        <source>خلاف في كلمة واحدة</source>
        <translation>A difference in one word</translation>
    </message>
    <message>
        <source>خلاف في كلمتين</source>
        <translation>A difference in two words</translation>
    </message>
    <message>
        <source>خلاف في %1</source>
        <translation>A difference in %1</translation>
    </message>
    <message>
        <source>لا يوجد لهذه الآية</source>
        <translation>None for this ayah</translation>
    </message>
    <message>
        <source>تفسير الآية</source>
        <translation>Ayah tafsir</translation>
    </message>
    <message>
        <source>الاستماع</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>الترجمة</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>أسباب النزول</source>
        <translation>Occasions of revelation</translation>
    </message>
    <message>
        <source>الناسخ والمنسوخ</source>
        <translation>Abrogating and abrogated</translation>
    </message>
    <message>
        <source>إعراب</source>
        <translation>I&apos;rab</translation>
    </message>
    <message>
        <source>المتشابهات</source>
        <translation>Similar ayahs</translation>
    </message>
    <message>
        <source>عن السورة</source>
        <translation>About the surah</translation>
    </message>
    <message>
        <source>معاني الكلمات</source>
        <translation>Word meanings</translation>
    </message>
    <message>
        <source>مشكل الإعراب</source>
        <translation>Difficult i&apos;rab</translation>
    </message>
    <message>
        <source>البلاغة</source>
        <translation>Rhetoric</translation>
    </message>
    <message>
        <source>موضوع الآية</source>
        <translation>Ayah topic</translation>
    </message>
    <message>
        <source>وقفات</source>
        <translation>Reflections</translation>
    </message>
    <message>
        <source>القراءات</source>
        <translation>Qira&apos;at</translation>
    </message>
    <message>
        <source>أحكام القرآن</source>
        <translation>Rulings of the Quran</translation>
    </message>
    <message>
        <source>الفتاوى</source>
        <translation>Fatwas</translation>
    </message>
    <message>
        <source>تحليل الكلمات</source>
        <translation>Word analysis</translation>
    </message>
    <message>
        <source>سؤال وجواب</source>
        <translation>Questions and answers</translation>
    </message>
    <message>
        <source>التفسير بالمأثور</source>
        <translation>Narrated tafsir</translation>
    </message>
    <message>
        <source>نزهة الغلمان</source>
        <translation>Nuzhat al-Ghilman</translation>
    </message>
    <message>
        <source>تفسير الآية الكريمة</source>
        <translation>Tafsir of the noble ayah</translation>
    </message>
    <message>
        <source>الاستماع بصوت القارئ</source>
        <translation>Listen in the reciter&apos;s voice</translation>
    </message>
    <message>
        <source>الترجمة إلى الإنجليزية</source>
        <translation>Translation into English</translation>
    </message>
    <message>
        <source>سياق نزول الآية</source>
        <translation>The context of the ayah&apos;s revelation</translation>
    </message>
    <message>
        <source>صحيح أسباب النزول</source>
        <translation>Authentic occasions of revelation</translation>
    </message>
    <message>
        <source>ما قيل في نسخ الآية</source>
        <translation>What was said about the ayah&apos;s abrogation</translation>
    </message>
    <message>
        <source>قول %1 في «الإيضاح»</source>
        <translation>What %1 says in “al-Idah”</translation>
    </message>
    <message>
        <source>إعراب كلمات الآية</source>
        <translation>I&apos;rab of the ayah&apos;s words</translation>
    </message>
    <message>
        <source>آيات متشابهة قد تُشكِل على الحافظ</source>
        <translation>Similar ayahs that may confuse a memoriser</translation>
    </message>
    <message>
        <source>%1 في الضبط</source>
        <translation>%1 in the spelling</translation>
    </message>
    <message>
        <source>أسماؤها ومقاصدها وفضلها</source>
        <translation>Its names, aims and virtues</translation>
    </message>
    <message>
        <source>أسماء سورة %1 ومقاصدها وفضلها</source>
        <translation>The names, aims and virtues of Surah %1</translation>
    </message>
    <message>
        <source>شرح كلمات الآية كلمةً كلمة</source>
        <translation>The ayah&apos;s words explained one by one</translation>
    </message>
    <message>
        <source>%1 في كتب الغريب</source>
        <translation>%1 in the books of rare words</translation>
    </message>
    <message>
        <source>وجوه الإعراب من المجتبى ل%1 والتبيان ل%2</source>
        <translation>Grammatical readings from al-Mujtaba by %1 and al-Tibyan by %2</translation>
    </message>
    <message>
        <source>الأساليب البلاغية في الآية</source>
        <translation>Rhetorical devices in the ayah</translation>
    </message>
    <message>
        <source>المواضيع والأبواب التي تتناولها الآية</source>
        <translation>The topics and chapters the ayah deals with</translation>
    </message>
    <message>
        <source>تأملات وتدبّرات من أهل العلم</source>
        <translation>Reflections and contemplations from scholars</translation>
    </message>
    <message>
        <source>اختلافات القراءات العشر</source>
        <translation>Differences among the ten readings</translation>
    </message>
    <message>
        <source>ما يُستنبط من الآية من أحكام</source>
        <translation>Rulings drawn from the ayah</translation>
    </message>
    <message>
        <source>فتاوى أهل العلم المتصلة بالآية</source>
        <translation>Scholars&apos; fatwas related to the ayah</translation>
    </message>
    <message>
        <source>جذر كل كلمة وصرفها وإعرابها</source>
        <translation>Each word&apos;s root, morphology and i&apos;rab</translation>
    </message>
    <message>
        <source>%1: الجذر والصرف والإعراب</source>
        <translation>%1: root, morphology and i&apos;rab</translation>
    </message>
    <message>
        <source>أسئلة وأجوبة على الآية</source>
        <translation>Questions and answers on the ayah</translation>
    </message>
    <message>
        <source>ما رُوي عن السلف في الآية</source>
        <translation>What is narrated from the early generations on the ayah</translation>
    </message>
    <message>
        <source>ما رُوي عن السلف في الآية · يُنزَّل مرة</source>
        <translation>What is narrated from the early generations on the ayah · downloaded once</translation>
    </message>
    <message>
        <source>غريب القرآن من مقرر الأوقاف للكتاتيب</source>
        <translation>Rare Quranic words from the Awqaf syllabus for Quran schools</translation>
    </message>
    <message>
        <source>%1 من غريب القرآن</source>
        <translation>%1 of the rare Quranic words</translation>
    </message>
    <message>
        <source>الغريب</source>
        <translation>Rare words</translation>
    </message>
    <message>
        <source>الإعراب</source>
        <translation>I&apos;rab</translation>
    </message>
    <message>
        <source>الموضوعات</source>
        <translation>Topics</translation>
    </message>
    <message>
        <source>الأحكام</source>
        <translation>Rulings</translation>
    </message>
    <message>
        <source>%1 في مصحف حفص</source>
        <translation>%1 in the Hafs mushaf</translation>
    </message>
    <message>
        <source>جزء من الآية %1 في مصحف حفص</source>
        <translation>Part of ayah %1 in the Hafs mushaf</translation>
    </message>
    <message>
        <source>الآية %1 · %2</source>
        <translation>Ayah %1 · %2</translation>
    </message>
</context>
<context>
    <name>TrayTafsir</name>
    <message>
        <source>تفسير الآيات %1–%2 معًا</source>
        <translation>Tafsir of ayahs %1–%2 together</translation>
    </message>
    <message>
        <source>في عدّ حفص: الآيات %1–%2</source>
        <translation>In Hafs&apos;s count: ayahs %1–%2</translation>
    </message>
    <message>
        <source>في عدّ حفص: الآية %1</source>
        <translation>In Hafs&apos;s count: ayah %1</translation>
    </message>
</context>
<context>
    <name>TrayToolChooser</name>
    <message>
        <source>أدوات الدرج</source>
        <translation>Drawer tools</translation>
    </message>
    <message>
        <source>الترتيب الأصلي</source>
        <translation>Original order</translation>
    </message>
    <message>
        <source>اختر ما يظهر في درج الآية من أدوات الدراسة، واسحب المقبض لترتيبها.</source>
        <translation>Choose which study tools appear in the ayah drawer, and drag the handle to order them.</translation>
    </message>
    <message>
        <source>اسحب لترتيب %1</source>
        <translation>Drag to reorder %1</translation>
    </message>
</context>
<context>
    <name>TrayTools</name>
    <message>
        <source>تفسير الآية</source>
        <translation>Ayah tafsir</translation>
    </message>
    <message>
        <source>من كتب التفسير</source>
        <translation>From the books of tafsir</translation>
    </message>
    <message>
        <source>الاستماع</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>الاستماع بصوت القارئ</source>
        <translation>Listen in the reciter&apos;s voice</translation>
    </message>
    <message>
        <source>الترجمة</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>ترجمة معاني الآية</source>
        <translation>Translation of the ayah&apos;s meanings</translation>
    </message>
    <message>
        <source>أسباب النزول</source>
        <translation>Occasions of revelation</translation>
    </message>
    <message>
        <source>سياق نزول الآية</source>
        <translation>The context of the ayah&apos;s revelation</translation>
    </message>
    <message>
        <source>إعراب</source>
        <translation>I&apos;rab</translation>
    </message>
    <message>
        <source>إعراب كلمات الآية</source>
        <translation>I&apos;rab of the ayah&apos;s words</translation>
    </message>
    <message>
        <source>المتشابهات</source>
        <translation>Similar ayahs</translation>
    </message>
    <message>
        <source>الآيات المتشابهة لفظًا</source>
        <translation>Ayahs with similar wording</translation>
    </message>
    <message>
        <source>معاني الكلمات</source>
        <translation>Word meanings</translation>
    </message>
    <message>
        <source>غريب الكلمات ومعانيها</source>
        <translation>Rare words and their meanings</translation>
    </message>
    <message>
        <source>مشكل الإعراب</source>
        <translation>Difficult i&apos;rab</translation>
    </message>
    <message>
        <source>ما أشكل من إعراب الآية</source>
        <translation>The hard points of the ayah&apos;s i&apos;rab</translation>
    </message>
    <message>
        <source>البلاغة</source>
        <translation>Rhetoric</translation>
    </message>
    <message>
        <source>الأساليب البلاغية في الآية</source>
        <translation>Rhetorical devices in the ayah</translation>
    </message>
    <message>
        <source>موضوع الآية</source>
        <translation>Ayah topic</translation>
    </message>
    <message>
        <source>الموضوعات التي تتناولها الآية</source>
        <translation>The topics the ayah deals with</translation>
    </message>
    <message>
        <source>التفسير الموضوعي</source>
        <translation>Thematic tafsir</translation>
    </message>
    <message>
        <source>موضوعات الموسوعة التي تذكر الآية</source>
        <translation>Encyclopedia topics that mention the ayah</translation>
    </message>
    <message>
        <source>وقفات</source>
        <translation>Reflections</translation>
    </message>
    <message>
        <source>تأملات وتدبّرات من أهل العلم</source>
        <translation>Reflections and contemplations from scholars</translation>
    </message>
    <message>
        <source>القراءات</source>
        <translation>Qira&apos;at</translation>
    </message>
    <message>
        <source>اختلافات القراءات العشر</source>
        <translation>Differences among the ten readings</translation>
    </message>
    <message>
        <source>عن السورة</source>
        <translation>About the surah</translation>
    </message>
    <message>
        <source>معلومات السورة وفضائلها</source>
        <translation>The surah&apos;s information and virtues</translation>
    </message>
    <message>
        <source>الناسخ والمنسوخ</source>
        <translation>Abrogating and abrogated</translation>
    </message>
    <message>
        <source>ما قيل في نسخ الآية</source>
        <translation>What was said about the ayah&apos;s abrogation</translation>
    </message>
    <message>
        <source>أحكام القرآن</source>
        <translation>Rulings of the Quran</translation>
    </message>
    <message>
        <source>ما يُستنبط من الآية من أحكام</source>
        <translation>Rulings drawn from the ayah</translation>
    </message>
    <message>
        <source>الفتاوى</source>
        <translation>Fatwas</translation>
    </message>
    <message>
        <source>فتاوى أهل العلم المتصلة بالآية</source>
        <translation>Scholars&apos; fatwas related to the ayah</translation>
    </message>
    <message>
        <source>تحليل الكلمات</source>
        <translation>Word analysis</translation>
    </message>
    <message>
        <source>جذر كل كلمة وصرفها وإعرابها</source>
        <translation>Each word&apos;s root, morphology and i&apos;rab</translation>
    </message>
    <message>
        <source>سؤال وجواب</source>
        <translation>Questions and answers</translation>
    </message>
    <message>
        <source>أسئلة وأجوبة على الآية</source>
        <translation>Questions and answers on the ayah</translation>
    </message>
    <message>
        <source>التفسير بالمأثور</source>
        <translation>Narrated tafsir</translation>
    </message>
    <message>
        <source>ما رُوي عن السلف في الآية</source>
        <translation>What is narrated from the early generations on the ayah</translation>
    </message>
    <message>
        <source>نزهة الغلمان</source>
        <translation>Nuzhat al-Ghilman</translation>
    </message>
    <message>
        <source>غريب القرآن من مقرر الأوقاف للكتاتيب</source>
        <translation>Rare Quranic words from the Awqaf syllabus for Quran schools</translation>
    </message>
    <message>
        <source>المعنى والتفسير</source>
        <translation>Meaning and tafsir</translation>
    </message>
    <message>
        <source>الكلمات</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>الأحكام والفوائد</source>
        <translation>Rulings and lessons</translation>
    </message>
    <message>
        <source>الموضوع والسورة</source>
        <translation>Topic and surah</translation>
    </message>
</context>
<context>
    <name>TrayWidgets</name>
    <message>
        <source>المزيد</source>
        <translation>More</translation>
    </message>
    <message>
        <source>المزيد من الأدوات</source>
        <translation>More tools</translation>
    </message>
</context>
<context>
    <name>UnavailablePage</name>
    <message>
        <source>رجوع</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>UserNoticeToasts</name>
    <message>
        <source>تعذّر تجهيز بيانات المواقيت، فلا تظهر مواقيت الصلاة. أعد تثبيت البرنامج أو حرّر مساحة على القرص.</source>
        <translation>The prayer times data could not be set up, so no prayer times are shown. Reinstall the program or free some disk space.</translation>
    </message>
    <message>
        <source>القرص ممتلئ، فلم يُحفظ تغييرك على القرص. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.</source>
        <translation>The disk is full, so your change was not saved to disk. It stays as it is while the program is open, and is saved with your next change once you free some space.</translation>
    </message>
    <message>
        <source>مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ تغييرك على القرص. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.</source>
        <translation>The program&apos;s data folder does not accept writes, so your change was not saved to disk. It stays as it is while the program is open, and is saved with your next change once the folder can be written to.</translation>
    </message>
    <message>
        <source>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.</source>
        <translation>The file of your ayah notes was damaged; it was set aside and rebuilt, and nothing in it could be read.</translation>
    </message>
    <message>
        <source>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.</source>
        <translation>The file of your reading statistics was damaged; it was set aside and rebuilt, and nothing in it could be read.</translation>
    </message>
    <message>
        <source>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.</source>
        <translation>The file of your khatma plans was damaged; it was set aside and rebuilt, and nothing in it could be read.</translation>
    </message>
    <message>
        <source>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.</source>
        <translation>The adhkar file was damaged; it was set aside and rebuilt, and nothing in it could be read.</translation>
    </message>
    <message>
        <source>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.</source>
        <translation>The adhkar progress file was damaged; it was set aside and rebuilt, and nothing in it could be read.</translation>
    </message>
    <message>
        <source>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه، ولم تمكن قراءة شيء منه.</source>
        <translation>A data file was damaged; it was set aside and rebuilt, and nothing in it could be read.</translation>
    </message>
    <message numerus="yes">
        <source>كان ملف ملاحظاتك على الآيات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n ملاحظة.</source>
        <translation>
            <numerusform>The file of your ayah notes was damaged; it was set aside and rebuilt with %n note recovered from it.</numerusform>
            <numerusform>The file of your ayah notes was damaged; it was set aside and rebuilt with %n notes recovered from it.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف إحصاءات قراءتك تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه سجلّ %n يوم من القراءة.</source>
        <translation>
            <numerusform>The file of your reading statistics was damaged; it was set aside and rebuilt with %n day of reading recovered from it.</numerusform>
            <numerusform>The file of your reading statistics was damaged; it was set aside and rebuilt with %n days of reading recovered from it.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف خطط الختمة تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n خطة بأيام قراءتها.</source>
        <translation>
            <numerusform>The file of your khatma plans was damaged; it was set aside and rebuilt with %n plan with its days recovered from it.</numerusform>
            <numerusform>The file of your khatma plans was damaged; it was set aside and rebuilt with %n plans with their days recovered from it.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من عدّ التسبيح وعدّاتك ومفضّلاتك.</source>
        <translation>
            <numerusform>The adhkar file was damaged; it was set aside and rebuilt with %n record of the tasbih count, your counts and bookmarks recovered from it.</numerusform>
            <numerusform>The adhkar file was damaged; it was set aside and rebuilt with %n records of the tasbih count, your counts and bookmarks recovered from it.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف تقدّم الأذكار تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ من تقدّمك ومجموعاتك.</source>
        <translation>
            <numerusform>The adhkar progress file was damaged; it was set aside and rebuilt with %n record of your progress and collections recovered from it.</numerusform>
            <numerusform>The adhkar progress file was damaged; it was set aside and rebuilt with %n records of your progress and collections recovered from it.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>كان ملف البيانات تالفًا، فحُفظ جانبًا وأُعيد بناؤه واستُعيد منه %n سجلّ.</source>
        <translation>
            <numerusform>A data file was damaged; it was set aside and rebuilt with %n record recovered from it.</numerusform>
            <numerusform>A data file was damaged; it was set aside and rebuilt with %n records recovered from it.</numerusform>
        </translation>
    </message>
    <message>
        <source>كانت نسخة نص المصحف على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.</source>
        <translation>The copy of the Quran text on disk was damaged; it was copied again from the program&apos;s files and none of your data was lost.</translation>
    </message>
    <message>
        <source>كانت نسخة بيانات المواقيت على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.</source>
        <translation>The copy of the prayer times data on disk was damaged; it was copied again from the program&apos;s files and none of your data was lost.</translation>
    </message>
    <message>
        <source>كانت نسخة الأحاديث على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.</source>
        <translation>The copy of the hadith collections on disk was damaged; it was copied again from the program&apos;s files and none of your data was lost.</translation>
    </message>
    <message>
        <source>كانت نسخة نصوص الأذكار على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.</source>
        <translation>The copy of the adhkar texts on disk was damaged; it was copied again from the program&apos;s files and none of your data was lost.</translation>
    </message>
    <message>
        <source>كانت نسخة مواد الدراسة على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.</source>
        <translation>The copy of the study material on disk was damaged; it was copied again from the program&apos;s files and none of your data was lost.</translation>
    </message>
    <message>
        <source>كانت نسخة البيانات على القرص تالفة، فنُسخت من جديد من ملفات البرنامج ولم يضِع شيء من بياناتك.</source>
        <translation>The copy of the program&apos;s data on disk was damaged; it was copied again from the program&apos;s files and none of your data was lost.</translation>
    </message>
    <message>
        <source>تعذّرت قراءة بيانات المواقيت من القرص الآن، فلا تظهر مواقيت الصلاة. لم يُمسّ ملفها، ويُقرأ من جديد عند الطلب التالي؛ وإن كان القرص ممتلئًا فحرّر بعض المساحة.</source>
        <translation>The prayer-time data could not be read from the disk just now, so prayer times are not shown. Its file was left untouched and is read again at the next request; if the disk is full, free some space.</translation>
    </message>
    <message>
        <source>القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في ملاحظاتك على الآيات. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.</source>
        <translation>The disk is full, so what you changed in your ayah notes was not saved to disk. It stays as it is while the program is open, and is saved with your next change once you free some space.</translation>
    </message>
    <message>
        <source>القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في إحصاءات قراءتك. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.</source>
        <translation>The disk is full, so what you changed in your reading statistics was not saved to disk. It stays as it is while the program is open, and is saved with your next change once you free some space.</translation>
    </message>
    <message>
        <source>القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في خطط الختمة. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.</source>
        <translation>The disk is full, so what you changed in your khatma plans was not saved to disk. It stays as it is while the program is open, and is saved with your next change once you free some space.</translation>
    </message>
    <message>
        <source>القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في التسبيح وعدّات الأذكار والمفضّلة. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.</source>
        <translation>The disk is full, so what you changed in the tasbih, your adhkar counts and bookmarks was not saved to disk. It stays as it is while the program is open, and is saved with your next change once you free some space.</translation>
    </message>
    <message>
        <source>القرص ممتلئ، فلم يُحفظ على القرص ما غيّرته في تقدّم الأذكار ومجموعاتك. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن تحرّر بعض المساحة.</source>
        <translation>The disk is full, so what you changed in your adhkar progress and collections was not saved to disk. It stays as it is while the program is open, and is saved with your next change once you free some space.</translation>
    </message>
    <message>
        <source>مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في ملاحظاتك على الآيات. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.</source>
        <translation>The program&apos;s data folder does not accept writes, so what you changed in your ayah notes was not saved to disk. It stays as it is while the program is open, and is saved with your next change once the folder can be written to.</translation>
    </message>
    <message>
        <source>مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في إحصاءات قراءتك. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.</source>
        <translation>The program&apos;s data folder does not accept writes, so what you changed in your reading statistics was not saved to disk. It stays as it is while the program is open, and is saved with your next change once the folder can be written to.</translation>
    </message>
    <message>
        <source>مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في خطط الختمة. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.</source>
        <translation>The program&apos;s data folder does not accept writes, so what you changed in your khatma plans was not saved to disk. It stays as it is while the program is open, and is saved with your next change once the folder can be written to.</translation>
    </message>
    <message>
        <source>مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في التسبيح وعدّات الأذكار والمفضّلة. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.</source>
        <translation>The program&apos;s data folder does not accept writes, so what you changed in the tasbih, your adhkar counts and bookmarks was not saved to disk. It stays as it is while the program is open, and is saved with your next change once the folder can be written to.</translation>
    </message>
    <message>
        <source>مجلد بيانات البرنامج لا يقبل الكتابة، فلم يُحفظ على القرص ما غيّرته في تقدّم الأذكار ومجموعاتك. يبقى كما هو ما دام البرنامج مفتوحًا، ويُحفظ مع أول تغيير بعد أن يُسمح بالكتابة فيه.</source>
        <translation>The program&apos;s data folder does not accept writes, so what you changed in your adhkar progress and collections was not saved to disk. It stays as it is while the program is open, and is saved with your next change once the folder can be written to.</translation>
    </message>
</context>
<context>
    <name>WhatsNewStrings</name>
    <message>
        <source>ما الجديد</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>الإصدار</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>عرض التحديثات السابقة</source>
        <translation>Show earlier updates</translation>
    </message>
    <message>
        <source>متابعة</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>التحديثات السابقة</source>
        <translation>Earlier updates</translation>
    </message>
    <message>
        <source>رجوع</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>لا تحديثات مسجّلة بعد.</source>
        <translation>No updates recorded yet.</translation>
    </message>
    <message>
        <source>تحديث جديد متاح</source>
        <translation>A new update is available</translation>
    </message>
    <message>
        <source>تحديث الآن</source>
        <translation>Update now</translation>
    </message>
    <message>
        <source>لاحقًا</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>حسنًا</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>إغلاق</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>WindowsDesktopBridge</name>
    <message>
        <source>أذان %1</source>
        <translation>%1 adhan</translation>
    </message>
</context>
<context>
    <name>WordQuizScreens</name>
    <message>
        <source>السؤال %1 من %2</source>
        <translation>Question %1 of %2</translation>
    </message>
    <message>
        <source>أصبت %1 من %2</source>
        <translation>You got %1 of %2 right</translation>
    </message>
    <message>
        <source>الأسئلة من مركز تفسير للدراسات القرآنية، ومعانيها من كتاب «السراج في بيان غريب القرآن».</source>
        <translation>The questions are from the Tafsir Centre for Quranic Studies, and their meanings from the book “al-Siraj fi Bayan Gharib al-Quran”.</translation>
    </message>
    <message>
        <source>أسئلة الاختبار غير مثبّتة على هذا الجهاز</source>
        <translation>The quiz questions are not installed on this device</translation>
    </message>
    <message>
        <source>اختبار معاني الكلمات</source>
        <translation>Word meanings quiz</translation>
    </message>
    <message>
        <source>كلمة من الآية وثلاثة معانٍ، أحدها صحيح. الأسئلة مرتبة بالسور، وكل سورة مراحل.</source>
        <translation>A word from the ayah and three meanings, one of them correct. The questions are ordered by surah, and each surah has stages.</translation>
    </message>
    <message>
        <source>انتهت المرحلة</source>
        <translation>Stage finished</translation>
    </message>
    <message>
        <source>أعد المرحلة</source>
        <translation>Repeat the stage</translation>
    </message>
    <message>
        <source>المرحلة التالية</source>
        <translation>Next stage</translation>
    </message>
    <message>
        <source>التالي</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>المرحلة %1</source>
        <translation>Stage %1</translation>
    </message>
    <message>
        <source>ما معنى «%1»؟</source>
        <translation>What does “%1” mean?</translation>
    </message>
    <message>
        <source>أفضل نتيجة: %1 من %2</source>
        <translation>Best score: %1 of %2</translation>
    </message>
</context>
<context>
    <name>ZakatScreen</name>
    <message>
        <source>أدخل رقمًا فقط، مثل 1250.5؛ لم يُحتسب هذا الحقل.</source>
        <translation>Enter a number only, such as 1250.5; this field is not counted.</translation>
    </message>
    <message>
        <source>لا يكون المبلغ سالبًا؛ لم يُحتسب هذا الحقل.</source>
        <translation>An amount cannot be negative; this field is not counted.</translation>
    </message>
    <message>
        <source>المبلغ أكبر من %1؛ لم يُحتسب هذا الحقل.</source>
        <translation>The amount is above %1; this field is not counted.</translation>
    </message>
    <message>
        <source>نقود وأرصدة</source>
        <translation>Cash and balances</translation>
    </message>
    <message>
        <source>ذهب (بالجرام)</source>
        <translation>Gold (in grams)</translation>
    </message>
    <message>
        <source>فضة (بالجرام)</source>
        <translation>Silver (in grams)</translation>
    </message>
    <message>
        <source>أسهم واستثمارات</source>
        <translation>Shares and investments</translation>
    </message>
    <message>
        <source>بضاعة تجارية</source>
        <translation>Trade goods</translation>
    </message>
    <message>
        <source>ديون لي على الناس</source>
        <translation>Debts owed to me</translation>
    </message>
    <message>
        <source>ديون عليّ (يُطرح)</source>
        <translation>Debts I owe (subtracted)</translation>
    </message>
    <message>
        <source>حاسبة الزكاة</source>
        <translation>Zakat calculator</translation>
    </message>
    <message>
        <source>إعادة تعيين المدخلات</source>
        <translation>Reset the entries</translation>
    </message>
    <message>
        <source>معلومة سريعة</source>
        <translation>Quick fact</translation>
    </message>
    <message>
        <source>سعر الذهب</source>
        <translation>Gold price</translation>
    </message>
    <message>
        <source>سعر جرام الذهب</source>
        <translation>Price of a gram of gold</translation>
    </message>
    <message>
        <source>سعر الفضة</source>
        <translation>Silver price</translation>
    </message>
    <message>
        <source>سعر جرام الفضة</source>
        <translation>Price of a gram of silver</translation>
    </message>
    <message>
        <source>أسعار المعادن (للغرام)</source>
        <translation>Metal prices (per gram)</translation>
    </message>
    <message>
        <source>الأموال الخاضعة للزكاة</source>
        <translation>Wealth subject to zakat</translation>
    </message>
    <message>
        <source>جرام</source>
        <translation>Gram</translation>
    </message>
    <message>
        <source>النصاب</source>
        <translation>Nisab</translation>
    </message>
    <message>
        <source>ذهب</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>فضة</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>أدخل أسعار المعادن أعلاه لحساب النصاب</source>
        <translation>Enter the metal prices above to work out the nisab</translation>
    </message>
    <message>
        <source>وجبت الزكاة</source>
        <translation>Zakat is due</translation>
    </message>
    <message>
        <source>لم يبلغ المال النصاب</source>
        <translation>The wealth has not reached the nisab</translation>
    </message>
    <message>
        <source>إجمالي المال</source>
        <translation>Total wealth</translation>
    </message>
    <message>
        <source>مقدار الزكاة الواجبة</source>
        <translation>Amount of zakat due</translation>
    </message>
    <message>
        <source>نصاب الذهب: %1 جرام
نصاب الفضة: %2 جرام
مقدار الزكاة: %3٪ من المال الزكوي</source>
        <translation>Gold nisab: %1 grams
Silver nisab: %2 grams
Zakat rate: %3% of zakatable wealth</translation>
    </message>
    <message>
        <source>(%1٪ من المال الزكوي)</source>
        <translation>(%1% of zakatable wealth)</translation>
    </message>
    <message>
        <source>مجموع المال أكبر من %1، فلم يُحسب؛ راجع المبالغ والأوزان.</source>
        <translation>The total wealth is above %1, so it was not worked out; check the amounts and weights.</translation>
    </message>
</context>
</TS>
