#include "engine/LanguageTables.h"

using namespace Qt::StringLiterals;

const QStringList& LanguageTables::universalHesitations()
{
    static const QStringList list{u"hm"_s, u"hmm"_s, u"mm"_s};
    return list;
}

const QHash<QString, QStringList>& LanguageTables::fillersByLang()
{
    static const QHash<QString, QStringList> table{
        {u"en"_s, {u"um"_s, u"uh"_s, u"umm"_s, u"uhh"_s, u"er"_s, u"err"_s, u"ah"_s, u"ahh"_s, u"hmm"_s, u"hm"_s}},
        {u"sv"_s,
         {u"öh"_s, u"öhm"_s, u"äh"_s, u"ähm"_s, u"eh"_s, u"ehm"_s, u"liksom"_s, u"typ"_s, u"asså"_s, u"alltså"_s,
          u"ba"_s, u"liksom ba"_s, u"typ som"_s, u"asså typ"_s, u"så att säga"_s, u"på något sätt"_s,
          u"på nåt sätt"_s}},
        {u"no"_s,
         {u"øh"_s, u"øhm"_s, u"eh"_s, u"ehm"_s, u"liksom"_s, u"altså"_s, u"ass"_s, u"ba"_s, u"lissom"_s,
          u"holdt jeg på å si"_s}},
        {u"nn"_s,
         {u"øh"_s, u"øhm"_s, u"eh"_s, u"ehm"_s, u"liksom"_s, u"altså"_s, u"ass"_s, u"ba"_s, u"lissom"_s,
          u"heldt eg på å seie"_s}},
        {u"da"_s,
         {u"øh"_s, u"øhm"_s, u"eh"_s, u"ehm"_s, u"ups"_s, u"ligesom"_s, u"altså"_s, u"sådan"_s, u"på en måde"_s}},
        {u"fi"_s,
         {u"öö"_s, u"ää"_s, u"mm"_s, u"tota"_s, u"totanoin"_s, u"tuota"_s, u"niinku"_s, u"silleen"_s, u"jotenkin"_s,
          u"tavallaan"_s, u"siis"_s, u"niinku silleen"_s, u"tota noin"_s, u"siis niinku"_s, u"tai siis"_s, u"no siis"_s,
          u"joo siis"_s}},
        {u"is"_s,
         {u"öö"_s, u"ææ"_s, u"eh"_s, u"ehm"_s, u"úff"_s, u"eins og"_s, u"alveg eins og"_s, u"svona"_s, u"nákvæmlega"_s,
          u"bara svona"_s, u"þú veist"_s, u"veistu"_s, u"sko"_s, u"jæja"_s}},
    };
    return table;
}

const QHash<QString, QList<LanguageTables::Rule>>& LanguageTables::spokenToWrittenRules()
{
    static const QHash<QString, QList<Rule>> table{
        {u"en"_s,
         {
             {u"\\bcomma\\b"_s, u","_s},
             {u"\\bperiod\\b"_s, u"."_s},
             {u"\\bfull stop\\b"_s, u"."_s},
             {u"\\bquestion mark\\b"_s, u"?"_s},
             {u"\\bexclamation mark\\b"_s, u"!"_s},
             {u"\\bexclamation point\\b"_s, u"!"_s},
             {u"\\bcolon\\b"_s, u":"_s},
             {u"\\bsemicolon\\b"_s, u";"_s},
             {u"\\bnew line\\b"_s, u"\n"_s},
             {u"\\bnew paragraph\\b"_s, u"\n\n"_s},
             {u"\\betc\\b"_s, u"etc."_s},
             {u"\\betcetera\\b"_s, u"etc."_s},
         }},
        {u"sv"_s,
         {
             {u"\\bkomma\\b"_s, u","_s},
             {u"\\bpunkt\\b"_s, u"."_s},
             {u"\\bfrågetecken\\b"_s, u"?"_s},
             {u"\\butropstecken\\b"_s, u"!"_s},
             {u"\\bkolon\\b"_s, u":"_s},
             {u"\\bsemikolon\\b"_s, u";"_s},
             {u"\\bny rad\\b"_s, u"\n"_s},
             {u"\\bnytt stycke\\b"_s, u"\n\n"_s},
             {u"\\bosv\\b"_s, u"osv."_s},
             {u"\\boch så vidare\\b"_s, u"osv."_s},
         }},
        {u"no"_s,
         {
             {u"\\bkomma\\b"_s, u","_s},
             {u"\\bpunktum\\b"_s, u"."_s},
             {u"\\bspørsmålstegn\\b"_s, u"?"_s},
             {u"\\butropstegn\\b"_s, u"!"_s},
             {u"\\bny linje\\b"_s, u"\n"_s},
             {u"\\bnytt avsnitt\\b"_s, u"\n\n"_s},
         }},
        {u"nn"_s,
         {
             {u"\\bkomma\\b"_s, u","_s},
             {u"\\bpunktum\\b"_s, u"."_s},
             {u"\\bspørsmålsteikn\\b"_s, u"?"_s},
             {u"\\butropsteikn\\b"_s, u"!"_s},
             {u"\\bny linje\\b"_s, u"\n"_s},
             {u"\\bnytt avsnitt\\b"_s, u"\n\n"_s},
         }},
        {u"da"_s,
         {
             {u"\\bkomma\\b"_s, u","_s},
             {u"\\bpunktum\\b"_s, u"."_s},
             {u"\\bspørgsmålstegn\\b"_s, u"?"_s},
             {u"\\budråbstegn\\b"_s, u"!"_s},
             {u"\\bny linje\\b"_s, u"\n"_s},
             {u"\\bnyt afsnit\\b"_s, u"\n\n"_s},
         }},
        {u"fi"_s,
         {
             {u"\\bpilkku\\b"_s, u","_s},
             {u"\\bpiste\\b"_s, u"."_s},
             {u"\\bkysymysmerkki\\b"_s, u"?"_s},
             {u"\\bhuutomerkki\\b"_s, u"!"_s},
             {u"\\buusi rivi\\b"_s, u"\n"_s},
             {u"\\buusi kappale\\b"_s, u"\n\n"_s},
         }},
        {u"is"_s,
         {
             {u"\\bkomma\\b"_s, u","_s},
             {u"\\bpunktur\\b"_s, u"."_s},
             {u"\\bspurningarmerki\\b"_s, u"?"_s},
             {u"\\bupphrópunarmerki\\b"_s, u"!"_s},
             {u"\\bný lína\\b"_s, u"\n"_s},
             {u"\\bný málsgrein\\b"_s, u"\n\n"_s},
         }},
    };
    return table;
}

const QList<LanguageTables::Rule>& LanguageTables::emojiPhraseRules()
{
    static const QList<Rule> rules{
        {u"\\bemoji\\s+thumbs?\\s*up\\b"_s, u"👍"_s},
        {u"\\bemoji\\s+(?:tommel\\s*op|tommel\\s*opp|tumme\\s*upp|þumall?\\s*upp|peukku\\s*ylös)\\b"_s, u"👍"_s},
        {u"\\bemoji\\s+thumbs?\\s*down\\b"_s, u"👎"_s},
        {u"\\bemoji\\s+(?:tommel\\s*ned|tumme\\s*ner|þumall?\\s*niður|peukku\\s*alas)\\b"_s, u"👎"_s},
        {u"\\bemoji\\s+heart\\s*eyes\\b"_s, u"😍"_s},
        {u"\\bemoji\\s+broken\\s*heart\\b"_s, u"💔"_s},
        {u"\\bemoji\\s+(?:crying\\s*laughing|laughing\\s*crying)\\b"_s, u"😂"_s},
        {u"\\bemoji\\s+rolling\\s*on\\s*(?:the\\s*)?floor\\b"_s, u"🤣"_s},
        {u"\\bemoji\\s+(?:hands?\\s*up|raise\\s*hands?)\\b"_s, u"🙌"_s},
        {u"\\bemoji\\s+high\\s*five\\b"_s, u"🙌"_s},
        {u"\\bemoji\\s+(?:pray(?:ing)?|hands\\s*together|folded\\s*hands)\\b"_s, u"🙏"_s},
        {u"\\bemoji\\s+party\\s*face\\b"_s, u"🥳"_s},
        {u"\\bemoji\\s+star\\s*(?:eyes|struck)\\b"_s, u"🤩"_s},
        {u"\\bemoji\\s+birthday\\s*cake\\b"_s, u"🎂"_s},
        {u"\\bemoji\\s+(?:two|double)\\s*hearts?\\b"_s, u"💕"_s},
        {u"\\bemoji\\s+(?:crying\\s*hard|sobbing)\\b"_s, u"😭"_s},
        {u"\\bemoji\\s+(?:red\\s*heart|rött?\\s*hjärta|rødt?\\s*hjerte)\\b"_s, u"❤️"_s},
        {u"\\bemoji\\s+(?:heart|hjerte|hjärta|sydän|hjarta)\\b"_s, u"❤️"_s},
        {u"\\bemoji\\s+(?:laugh(?:ing)?|haha|griner|nauraa|hlær)\\b"_s, u"😂"_s},
        {u"\\bemoji\\s+(?:rofl)\\b"_s, u"🤣"_s},
        {u"\\bemoji\\s+(?:fire|ild|eld|tuli|eldur|flamme|flamma|liekki)\\b"_s, u"🔥"_s},
        {u"\\bemoji\\s+(?:smile|smiley|smil|hymy|bros)\\b"_s, u"😊"_s},
        {u"\\bemoji\\s+(?:wink|blink|blinker|silmänisku)\\b"_s, u"😉"_s},
        {u"\\bemoji\\s+(?:party|fest|juhla|veisla|feiring)\\b"_s, u"🎉"_s},
        {u"\\bemoji\\s+(?:strong|muscle|sterk|stark|vahva|sterkur)\\b"_s, u"💪"_s},
        {u"\\bemoji\\s+(?:sad|trist|ledsen|surullinen|hryggur)\\b"_s, u"😢"_s},
        {u"\\bemoji\\s+(?:cry(?:ing)?|gråter|gråt|itkee)\\b"_s, u"😢"_s},
        {u"\\bemoji\\s+(?:think(?:ing)?|tænker|tenker|tänker|ajattelee|hugsar)\\b"_s, u"🤔"_s},
        {u"\\bemoji\\s+(?:wave|waving|vinker|vinkar|vilkuttaa)\\b"_s, u"👋"_s},
        {u"\\bemoji\\s+(?:cool|sunglasses|solbriller|solglasögon|aurinkolasit)\\b"_s, u"😎"_s},
        {u"\\bemoji\\s+(?:kiss|kys|kyss|suukko|koss)\\b"_s, u"😘"_s},
        {u"\\bemoji\\s+(?:hundred|perfect|hundra|hundrede|hundre|täydellinen)\\b"_s, u"💯"_s},
        {u"\\bemoji\\s+(?:love|elske[r]?|älska[r]?|rakastan|rakastaa)\\b"_s, u"🥰"_s},
        {u"\\bemoji\\s+(?:clap(?:ping)?|applause|klapper|klappar|taputtaa)\\b"_s, u"👏"_s},
        {u"\\bemoji\\s+(?:sparkle|glitter|gnistre?|kimallus)\\b"_s, u"✨"_s},
        {u"\\bemoji\\s+(?:star|stjerne|stjärna|tähti|stjarna)\\b"_s, u"⭐"_s},
        {u"\\bemoji\\s+(?:rainbow|regnbue|regnbåge|sateenkaari|regnbogi)\\b"_s, u"🌈"_s},
        {u"\\bemoji\\s+(?:sun|sol|aurinko|sól)\\b"_s, u"☀️"_s},
        {u"\\bemoji\\s+(?:dog|hund|koira|hundur)\\b"_s, u"🐶"_s},
        {u"\\bemoji\\s+(?:cat|kat|katt|kissa|köttur)\\b"_s, u"🐱"_s},
        {u"\\bemoji\\s+(?:pizza)\\b"_s, u"🍕"_s},
        {u"\\bemoji\\s+(?:beer|øl|öl|olut|bjór)\\b"_s, u"🍺"_s},
        {u"\\bemoji\\s+(?:wine|vin|viini|vín)\\b"_s, u"🍷"_s},
        {u"\\bemoji\\s+(?:coffee|kaffe|kahvi|kaffi)\\b"_s, u"☕"_s},
        {u"\\bemoji\\s+(?:music|musik|musikk|musiikki|tónlist)\\b"_s, u"🎵"_s},
        {u"\\bemoji\\s+(?:skull|dead|død|döds?|kuollut|dauður)\\b"_s, u"💀"_s},
        {u"\\bemoji\\s+(?:eyes|øjne|øyne|ögon|silmät|augu)\\b"_s, u"👀"_s},
        {u"\\bemoji\\s+(?:shrug|skuldertræk|axelryckning)\\b"_s, u"🤷"_s},
        {u"\\bemoji\\s+(?:angry|mad|vred|sint|arg|vihainen|reiður)\\b"_s, u"😤"_s},
        {u"\\bemoji\\s+(?:shocked|scared|chokeret|sjokkert|chockad|järkyttynyt)\\b"_s, u"😱"_s},
        {u"\\bemoji\\s+(?:hug|kram|klem|hali|faðmlag)\\b"_s, u"🤗"_s},
        {u"\\bemoji\\s+(?:sleep(?:y|ing)?|tired|sover|nukkuu|træt|trøtt|trött|väsynyt)\\b"_s, u"💤"_s},
        {u"\\bemoji\\s+(?:cake|kage|kake|tårta|kakku)\\b"_s, u"🎂"_s},
        {u"\\bemoji\\s+(?:flower|blomst|blomma|kukka|blóm)\\b"_s, u"🌸"_s},
        {u"\\bemoji\\s+(?:rose|ros|ruusu|rósa)\\b"_s, u"🌹"_s},
        {u"\\bemoji\\s+(?:diamond|diamant|timantti|demantur)\\b"_s, u"💎"_s},
        {u"\\bemoji\\s+(?:house|home|hus|talo|hús|hjem|hem|koti|heim)\\b"_s, u"🏠"_s},
        {u"\\bemoji\\s+(?:check(?:mark)?|done|bock|hake)\\b"_s, u"✅"_s},
        {u"\\bemoji\\s+(?:cross|kryds|kryss|risti)\\b"_s, u"❌"_s},
        {u"\\bemoji\\s+(?:rocket|raket|rakett|raketti)\\b"_s, u"🚀"_s},
        {u"\\bemoji\\s+(?:money|penge|pengar|raha|peningar)\\b"_s, u"💰"_s},
        {u"\\bemoji\\s+(?:ghost|spøgelse|spöke|kummitus|draugur)\\b"_s, u"👻"_s},
        {u"\\bemoji\\s+(?:poop|lort|bajs|kakka)\\b"_s, u"💩"_s},
        {u"\\bemoji\\s+(?:ok(?:ay)?)\\b"_s, u"👌"_s},
        {u"\\bemoji\\s+(?:peace|fred|rauha|friður)\\b"_s, u"✌️"_s},
        {u"\\bemoji\\s+(?:snow|sne|snö|lumi|snjór)\\b"_s, u"❄️"_s},
        {u"\\bemoji\\s+(?:christmas|jul|joulu|jól)\\b"_s, u"🎄"_s},
        {u"\\bemoji\\s+(?:gift|present|gave|gåva|lahja|gjöf)\\b"_s, u"🎁"_s},
        {u"\\bemoji\\s+(?:crown|krone|krona|kruunu|kóróna)\\b"_s, u"👑"_s},
        {u"\\bemoji\\s+(?:devil|djævel|djävul|paholainen|djöfull)\\b"_s, u"😈"_s},
        {u"\\bemoji\\s+(?:angel|engel|ängel|enkeli|engill)\\b"_s, u"😇"_s},
        {u"\\bemoji\\s+(?:brain|hjerne|hjärna|aivot|heili)\\b"_s, u"🧠"_s},
        {u"\\bemoji\\s+(?:bomb|bombe|bomba|pommi|sprengja)\\b"_s, u"💣"_s},
        {u"\\bemoji\\s+(?:warning|advarsel|varning|varoitus|viðvörun)\\b"_s, u"⚠️"_s},
        {u"\\bemoji\\s+(?:middle\\s*finger|fuck\\s*(?:dig|deg|you|af))\\b"_s, u"🖕"_s},
    };
    return rules;
}

const QList<LanguageTables::WordPair>& LanguageTables::nynorskToBokmal()
{
    static const QList<WordPair> pairs{
        {u"ikkje"_s, u"ikke"_s},
        {u"kvifor"_s, u"hvorfor"_s},
        {u"noko"_s, u"noe"_s},
        {u"nokon"_s, u"noen"_s},
        {u"meir"_s, u"mer"_s},
        {u"korleis"_s, u"hvordan"_s},
        {u"kvar"_s, u"hvor"_s},
        {u"kvart"_s, u"hvert"_s},
        {u"deira"_s, u"deres"_s},
        {u"sjølv"_s, u"selv"_s},
        {u"framleis"_s, u"fremdeles"_s},
        {u"eg"_s, u"jeg"_s},
        {u"kome"_s, u"komme"_s},
        {u"vore"_s, u"vært"_s},
        {u"kyrkja"_s, u"kirken"_s},
        {u"hoppar"_s, u"hopper"_s},
        {u"kva"_s, u"hva"_s},
        {u"kjøtkaker"_s, u"kjøttkaker"_s},
        {u"kjøtkake"_s, u"kjøttkake"_s},
        {u"heiter"_s, u"heter"_s},
        {u"fekk"_s, u"fikk"_s},
        {u"gjekk"_s, u"gikk"_s},
        {u"snakka"_s, u"snakket"_s},
        {u"hugsar"_s, u"husker"_s},
        {u"ynskjer"_s, u"ønsker"_s},
        {u"vert"_s, u"blir"_s},
        {u"byrjar"_s, u"begynner"_s},
    };
    return pairs;
}

const QStringList& LanguageTables::knownHallucinationPhrases()
{
    static const QStringList phrases{u"Takk for at du ser på."_s, u"Takk for at du så på."_s,
                                     u"Thank you for watching."_s, u"Thanks for watching."_s};
    return phrases;
}

const QStringList& LanguageTables::norwegianOrSwedishCodes()
{
    static const QStringList codes{u"no"_s, u"nb"_s, u"nn"_s, u"sv"_s};
    return codes;
}

const QStringList& LanguageTables::fillerSafeCodes()
{
    static const QStringList codes{u"no"_s, u"nb"_s, u"nn"_s, u"da"_s, u"sv"_s};
    return codes;
}

const QStringList& LanguageTables::norwegianCodes()
{
    static const QStringList codes{u"no"_s, u"nb"_s, u"nn"_s};
    return codes;
}

const QStringList& LanguageTables::bokmalPrimaryCodes()
{
    static const QStringList codes{u"nb"_s, u"no"_s};
    return codes;
}

const QStringList& LanguageTables::nordicWordCodes()
{
    static const QStringList codes{u"no"_s, u"nb"_s, u"nn"_s, u"da"_s, u"sv"_s, u"is"_s};
    return codes;
}
