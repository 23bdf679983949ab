/*
 * Qt Test cases that fix the observable behaviour of MD5 hex digests, DES encryption in ECB and
 * CBC forms, the URL escaping and +/ substitution wrapped around the CBC form, two Base64 decoders
 * of different strictness, and mobile-number validation. Each test slot pairs with a _data slot
 * whose rows QTest runs one at a time, and QFETCH pulls a row's columns by name and type.
 * Known-value rows pin exact output, round-trip rows show decryption undoes encryption, and
 * rejection rows pin what counts as failure, usually a null QString.
 */
#include "Base64.h"
#include "Des.h"
#include "Log.h"
#include "Md5Unit.h"
#include "TestEnvironment.h"
#include "ValidateTools.h"

#include <QtTest>

namespace {
// Every DES test uses this eight-character key; the row that appends text to it shows that only
// eight key bytes are read.
const QString kKey = QStringLiteral("HJM#ptb7");
}

// Slots run in declaration order; each name_data slot supplies the rows for the slot with the
// matching name.
class TestCrypto : public QObject
{
    Q_OBJECT

private slots:
    void md5_data();
    void md5();

    void encryptKnownValues_data();
    void encryptKnownValues();
    void encryptRoundTrip_data();
    void encryptRoundTrip();
    void encryptFailsPastTheBuffer();
    void decryptRejectsBadInput_data();
    void decryptRejectsBadInput();

    void encodeKnownValues_data();
    void encodeKnownValues();
    void decodeUndoesEncode_data();
    void decodeUndoesEncode();
    void doCipher();

    void urlEncode_data();
    void urlEncode();
    void specialCharacters_data();
    void specialCharacters();

    void encodeBase64_data();
    void encodeBase64();
    void decodeBase64WithString_data();
    void decodeBase64WithString();
    void base64DecodeString_data();
    void base64DecodeString();

    void validateMobile_data();
    void validateMobile();

private:
    // Built once with the test object and kept for its whole life, so every slot runs inside the
    // same environment.
    TestEnvironment m_env;
};

void TestCrypto::md5_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    // The digest is 32 lowercase hex characters, and the empty text still has a digest.
    QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
    // The digest is taken over the text's UTF-8 bytes, so these two characters hash as six bytes.
    QTest::newRow("utf-8 bytes") << QStringLiteral("中文") << "a7bac2239fcdcb3a067903d8077c4a07";
}

void TestCrypto::md5()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(Md5Unit::Md5HexDigest(text), digest);
}

// Expected values were made with the openssl command line (des-ecb, legacy provider).
void TestCrypto::encryptKnownValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("cipher");
    // Twelve Base64 characters are 8 bytes, one DES block: three text bytes padded up to eight.
    QTest::newRow("abc") << "abc" << kKey << "ZHW3x4MPAYs=";
    // Even no text yields one whole block, so the padding is never zero bytes.
    QTest::newRow("empty is one padding block") << "" << kKey << "UITJDB5o4fY=";
    // Four Chinese characters are 12 UTF-8 bytes and the ASCII tail is 7, 19 in all, padded to 24
    // bytes, three blocks, 32 Base64 characters; the / in the output shows that encryptUseDES does
    // no character substitution.
    QTest::newRow("several blocks, utf-8")
        << QStringLiteral("中文密码 test/+") << kKey << "flqdCciZCntUbDgCCB/RgxiFAu638qbZ";
    QTest::newRow("only the first 8 key bytes count") << "abc" << kKey + "extra" << "ZHW3x4MPAYs=";
    // A key shorter than eight bytes is filled out with zero bytes, which gives a different block
    // from kKey.
    QTest::newRow("short key zero-filled") << "abc" << "abc" << "tc7X0V3fn6U=";
}

void TestCrypto::encryptKnownValues()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, cipher);
    QCOMPARE(Des::encryptUseDES(text, key), cipher);
}

void TestCrypto::encryptRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("one full block") << "12345678";
    QTest::newRow("chinese") << QStringLiteral("日报网友");
    // 1016 one-byte characters is the longest input that encryption accepts;
    // encryptFailsPastTheBuffer checks the byte past it.
    QTest::newRow("largest that fits") << QString(1016, u'x');
}

void TestCrypto::encryptRoundTrip()
{
    QFETCH(QString, text);
    const QString cipher = Des::encryptUseDES(text, kKey);
    // A non-empty cipher shows encryption succeeded even for empty text.
    QVERIFY(!cipher.isEmpty());
    const QString plain = Des::decryptUseDES(cipher, kKey);
    // Decryption reports failure as a null string, so isNull separates a failure from a correctly
    // decrypted empty text.
    QVERIFY(!plain.isNull());
    QCOMPARE(plain, text);
}

void TestCrypto::encryptFailsPastTheBuffer()
{
    // Log::Capture collects the log lines written while it exists, so the counts below see only
    // this test's lines.
    Log::Capture log;
    QVERIFY(!Des::encryptUseDES(QString(1016, u'x'), kKey).isNull());
    // A successful encryption writes nothing to the log.
    QVERIFY(log.lines().isEmpty());

    // The limit is on UTF-8 bytes: 339 Chinese characters are 1017 bytes.
    QVERIFY(!Des::encryptUseDES(QString(338, u'中'), kKey).isNull());
    // A failure returns a null QString; the accepted 338-character call above is 1014 bytes, which
    // shows the limit counts bytes, not characters.
    QVERIFY(Des::encryptUseDES(QString(339, u'中'), kKey).isNull());
    QVERIFY(Des::encryptUseDES(QString(1017, u'x'), kKey).isNull());
    // Exactly one line per failing call, each the same fixed message; the loop then checks that no
    // line carries the key.
    QCOMPARE(log.lines(), QStringList({QStringLiteral("DES加密失败"), QStringLiteral("DES加密失败")}));
    for (const QString &line : log.lines())
        QVERIFY(!line.contains(kKey));
}

void TestCrypto::decryptRejectsBadInput_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::newRow("empty") << "";
    QTest::newRow("not base64") << "!!!!";
    // Valid Base64 for three bytes, which is not a multiple of the 8-byte block.
    QTest::newRow("not whole blocks") << "YWJj";
    // Eight zero bytes form one whole block; the row expects its padding to be rejected once it is
    // decrypted.
    QTest::newRow("bad padding") << QString::fromLatin1(QByteArray(8, '\0').toBase64());
    // 1032 bytes are 129 whole blocks, so only the length can cause this rejection.
    QTest::newRow("longer than the buffer") << QString::fromLatin1(QByteArray(1032, 'a').toBase64());
}

void TestCrypto::decryptRejectsBadInput()
{
    QFETCH(QString, cipher);
    QVERIFY(Des::decryptUseDES(cipher, kKey).isNull());
}

// Expected values were made with the openssl command line (des-cbc, IV = key).
void TestCrypto::encodeKnownValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    // In the Base64 of the CBC cipher, / is replaced by @@ and + by $$, so the output contains
    // neither.
    QTest::newRow("slash becomes @@") << "abc123" << "C@@BFqGB0QUU=";
    QTest::newRow("plus becomes $$") << "pass1" << "@@Mghjy$$5zhY=";
    // The text is URL-escaped before encryption, so only ASCII reaches DES: 30 escaped bytes pad
    // to 32, four blocks.
    QTest::newRow("escaped before enciphering")
        << QStringLiteral("密码 a+b/c") << "p7tpOfRwK@@k3XtuxUNqDvryCw26IXmtIyguWP@@LGcug=";
}

void TestCrypto::encodeKnownValues()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(Des::encode(text, kKey), encoded);
}

void TestCrypto::decodeUndoesEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("plain") << "abc123" << "abc123";
    QTest::newRow("plus and slash in the cipher") << "pass1" << "pass1";
    // The escapes of the first step stay.
    QTest::newRow("escapes stay") << QStringLiteral("密码 a+b/c")
                                  << "%E5%AF%86%E7%A0%81%20a%2Bb%2Fc";
}

void TestCrypto::decodeUndoesEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    // decode reverses the substitution, the Base64 and the decryption but not the escaping, so
    // plain ASCII comes back unchanged.
    QCOMPARE(Des::decode(Des::encode(text, kKey), kKey), decoded);
}

void TestCrypto::doCipher()
{
    // Mode 0 encrypts and mode 1 decrypts, both using Base64 text with no +/ substitution.
    QCOMPARE(Des::doCipher(QStringLiteral("x"), kKey, 0), QStringLiteral("WJbXe0I2Vlc="));
    QCOMPARE(Des::doCipher(QStringLiteral("WJbXe0I2Vlc="), kKey, 1), QStringLiteral("x"));
    const QString chinese = QStringLiteral("新密码");
    QCOMPARE(Des::doCipher(Des::doCipher(chinese, kKey, 0), kKey, 1), chinese);
    QCOMPARE(Des::doCipher(QString(), kKey, 1), QString());          // no blocks
    QCOMPARE(Des::doCipher(QStringLiteral("YWJj"), kKey, 1), QString()); // not whole blocks
    // Any mode other than 0 or 1 gives an empty string, like the decryptions of no blocks and of a
    // partial block above.
    QCOMPARE(Des::doCipher(QStringLiteral("x"), kKey, 2), QString());
}

void TestCrypto::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plus and slash") << "a+b/c" << "a%2Bb%2Fc";
    // RFC 3986 unreserved and reserved characters pass through unchanged, except + and /, which
    // the first row shows are escaped.
    QTest::newRow("legal characters stay") << "Az09-_.~!*'();:@&=$,?#[]" << "Az09-_.~!*'();:@&=$,?#[]";
    // Percent becomes %25 and space becomes %20, never +.
    QTest::newRow("space and percent") << "100% a" << "100%25%20a";
    QTest::newRow("unsafe ascii") << "\"<>\\^`{|}" << "%22%3C%3E%5C%5E%60%7B%7C%7D";
    // Non-ASCII text is escaped byte by byte from its UTF-8 form: U+4E2D is E4 B8 AD.
    QTest::newRow("utf-8") << QStringLiteral("中") << "%E4%B8%AD";
}

void TestCrypto::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(Des::urlEncode(text), escaped);
}

void TestCrypto::specialCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("plus then slash") << "+/" << "$$@@";
    QTest::newRow("among base64") << "ab+c/d==" << "ab$$c@@d==";
    QTest::newRow("nothing to do") << "abc" << "abc";
}

void TestCrypto::specialCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    QString s = text;
    // Both calls change the string in place, and reformatting must restore the exact original
    // text.
    Des::formatSpecialCharacters(s);
    QCOMPARE(s, formatted);
    Des::reformatSpecialCharacters(s);
    QCOMPARE(s, text);
}

void TestCrypto::encodeBase64_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("1 byte") << QByteArray("a") << "YQ==";
    QTest::newRow("2 bytes") << QByteArray("ab") << "YWI=";
    QTest::newRow("3 bytes") << QByteArray("abc") << "YWJj";
    // 60 bytes encode to exactly 80 characters with no line break inserted, and bytes of 0xff give
    // only /, which also shows encodeBase64WithData does no +/ substitution.
    QTest::newRow("high bytes, no line breaks")
        << QByteArray(60, '\xff') << QString(80, u'/');
}

void TestCrypto::encodeBase64()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, encoded);
    QCOMPARE(Des::encodeBase64WithData(data), encoded);
    // The same rows check that the lenient decoder reverses the encoder.
    QCOMPARE(Des::decodeBase64WithString(encoded), data);
}

void TestCrypto::decodeBase64WithString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("data");
    // The lenient decoder accepts missing padding: two symbols give one byte and three give two.
    QTest::newRow("unpadded 2 symbols") << "YQ" << QByteArray("a");
    QTest::newRow("unpadded 3 symbols") << "YWI" << QByteArray("ab");
    // A single leftover symbol carries only six bits, less than a byte, so it is dropped.
    QTest::newRow("lone symbol gives nothing") << "YWJjZ" << QByteArray("abc");
    QTest::newRow("other characters skipped") << "Y W\r\nJ*j" << QByteArray("abc");
    // = is discarded wherever it appears rather than ending the data.
    QTest::newRow("every = removed") << "YW=Jj" << QByteArray("abc");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestCrypto::decodeBase64WithString()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, data);
    QCOMPARE(Des::decodeBase64WithString(text), data);
}

void TestCrypto::base64DecodeString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain") << "YWJj" << QByteArray("abc");
    QTest::newRow("two =") << "YQ==" << QByteArray("a");
    QTest::newRow("one =") << "YWI=" << QByteArray("ab");
    // Line feeds and CR LF pairs are skipped anywhere, even in the middle of a four-symbol group.
    QTest::newRow("line feeds") << "YW\nJj\nYWJj\n" << QByteArray("abcabc");
    QTest::newRow("crlf") << "YW\r\nJj" << QByteArray("abc");
    QTest::newRow("empty") << "" << QByteArray();
    // From here on every malformed text gives an empty array, never partial data: a third =, =
    // before the end, a character outside the alphabet, a lone carriage return, or a symbol count
    // that is not a multiple of four.
    QTest::newRow("three =") << "YQ===" << QByteArray();
    QTest::newRow("= inside") << "YQ=a" << QByteArray();
    QTest::newRow("foreign character") << "YW Jj" << QByteArray();
    QTest::newRow("lone carriage return") << "YW\rJj" << QByteArray();
    QTest::newRow("incomplete group") << "YWJjY" << QByteArray();
}

void TestCrypto::base64DecodeString()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, data);
    QCOMPARE(Base64::decodeString(text), data);
}

void TestCrypto::validateMobile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Valid numbers are 11 digits starting 13, 14, 15, 17 or 18, with 154 and 181 refused; the
    // rows starting 12 and 16 fail.
    QTest::newRow("138") << "13812345678" << true;
    QTest::newRow("147") << "14712345678" << true;
    QTest::newRow("155") << "15512345678" << true;
    QTest::newRow("154 excluded") << "15412345678" << false;
    QTest::newRow("177") << "17712345678" << true;
    QTest::newRow("182") << "18212345678" << true;
    QTest::newRow("181 excluded") << "18112345678" << false;
    QTest::newRow("128") << "12812345678" << false;
    QTest::newRow("16x") << "16612345678" << false;
    QTest::newRow("10 digits") << "1381234567" << false;
    QTest::newRow("12 digits") << "138123456789" << false;
    // The whole text must match, so a trailing line feed or a leading space makes the number
    // invalid.
    QTest::newRow("trailing line feed") << "13812345678\n" << false;
    QTest::newRow("leading space") << " 13812345678" << false;
    QTest::newRow("letter") << "1381234567a" << false;
    QTest::newRow("empty") << "" << false;
    // A full-width final digit is accepted, so the digit check is not limited to ASCII 0 to 9.
    QTest::newRow("full-width digit") << QStringLiteral("1381234567８") << true;
}

void TestCrypto::validateMobile()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(ValidateTools::ValidateMobile(text), valid);
}

// Runs the slots without a GUI application; the .moc include supplies the meta-object code for the
// Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
