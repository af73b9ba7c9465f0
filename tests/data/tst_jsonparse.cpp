/*
 * Checks JsonParse, the wrapper all JSON reading goes through, against its nesting bound and the
 * rapidjson behaviour it must keep. Every depthBound row is fed to three entry points, and all
 * must agree. These are parse into a Document, parseInsitu on a copy, and parseEvents into a
 * rapidjson Writer. errorsSayWhat pins the wording of errorText. The encoding rows compare
 * parseEventsInsitu with the Document in-place parse, code for code and offset for offset.
 * flagsKept shows that the caller's parse flags still decide whether encoding is validated.
 */
#include "data/JsonParse.h"

#include <QTest>
#include <rapidjson/writer.h>

namespace {

// `depth` levels of arrays (or objects holding the next level under "k"), around `inner`.
QByteArray nested(int depth, bool objects = false, const QByteArray &inner = "1")
{
    QByteArray text;
    // Six bytes a level covers the object case: five for the opening key text plus one closing
    // brace; arrays need only two.
    text.reserve(qsizetype(depth) * 6 + inner.size());
    for (int i = 0; i < depth; ++i)
        text += objects ? "{\"k\":" : "[";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += objects ? '}' : ']';
    return text;
}

} // namespace

// Every JSON text the program reads goes through JsonParse: any depth is read without deep
// recursion, and nothing deeper than its bound is taken.
class TestJsonParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void depthBound_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        const int max = int(JsonParse::kMaxDepth);
        QTest::addRow("arrays at the bound") << nested(max) << true;
        // max + 1 array levels wrap the innermost 1, one level past the bound.
        QTest::addRow("arrays one past it") << nested(max + 1) << false;
        QTest::addRow("objects at the bound") << nested(max, true) << true;
        QTest::addRow("objects one past it") << nested(max + 1, true) << false;
        // The inner "[]" adds a level, so max outer arrays plus it make max + 1 levels even with
        // no value at the bottom.
        QTest::addRow("empty innermost array past it") << nested(max, false, "[]") << false;
        // Never closed and far past the bound, this row must fail without the parser running out
        // of stack.
        QTest::addRow("two million open brackets") << QByteArray(2'000'000, '[') << false;
        QTest::addRow("two million, closed") << nested(2'000'000) << false;
        // Brackets inside texts are no nesting.
        QTest::addRow("brackets in a text") << "[\"" + QByteArray(100'000, '[') + "\"]" << true;
        // A thousand siblings, each max - 1 deep inside the outer array, reach exactly the bound;
        // depth must drop back after each sibling rather than add up.
        QTest::addRow("siblings, each shallow") << "[" + (nested(max - 1) + ",").repeated(1000) + "1]" << true;
        // A byte-order mark is skipped, as before.
        QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\":[1]}") << true;
        // Ends after the colon, so the text is cut short, not too deep.
        QTest::addRow("not JSON") << QByteArray("{\"a\":") << false;
    }

    void depthBound()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);

        rapidjson::Document doc;
        const auto parsed = JsonParse::parse(doc, text.constData(), size_t(text.size()));
        QCOMPARE(!parsed.IsError(), ok);
        QCOMPARE(doc.IsNull(), !ok); // a failed parse leaves the document as it was

        // The in-place check skips the row that starts with a byte-order mark.
        if (!text.startsWith('\xEF')) {
            // An in-place parse writes into its buffer, so it gets a copy. The copy's data() ends
            // with the terminating NUL that QByteArray keeps, which is where the parse stops.
            QByteArray copy = text;
            rapidjson::Document inPlace;
            QCOMPARE(!JsonParse::parseInsitu(inPlace, copy.data()).IsError(), ok);
            if (ok)
                QVERIFY(inPlace == doc);
        }

        // Events handed to a writer instead of a document.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The Writer only receives SAX events, so this checks that the depth bound also holds when
        // no Document is built.
        QCOMPARE(!JsonParse::parseEvents<rapidjson::kParseDefaultFlags>(writer, text.constData(), size_t(text.size()))
                      .IsError(),
            ok);
    }

    void errorsSayWhat()
    {
        const QByteArray deep = nested(int(JsonParse::kMaxDepth) + 1);
        rapidjson::Document doc;
        QCOMPARE(JsonParse::errorText(JsonParse::parse(doc, deep.constData(), size_t(deep.size()))),
            QStringLiteral("nested deeper than 64 levels at byte 64"));
        // Five bytes long, so the error offset is the end of the input.
        const QByteArray broken = "{\"a\":";
        QVERIFY(JsonParse::errorText(JsonParse::parse(doc, broken.constData(), size_t(broken.size())))
                    .endsWith(QStringLiteral(" at byte 5")));
    }

    // An in-place read of events checks the encoding in one pass before parsing: it must accept
    // and refuse exactly what the parser's own check of each string does, with the same error.
    void inPlaceEventsCheckEncodingAsTheParserDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("ASCII") << QByteArray("{\"a\":[\"b\",1]}");
        QTest::addRow("two, three and four bytes") << QByteArray("{\"\xC3\xA9\":\"\xE2\x82\xAC \xF0\x9F\x8E\xAC\"}");
        QTest::addRow("after a long ASCII run") << "[\"" + QByteArray(13, 'a') + "\xC3\xA9" + QByteArray(9, 'b') + "\"]";
        // Each lead byte's first and last accepted second byte, and the ones just outside.
        const QList<QByteArray> edges = {"\xC1\xBF", "\xC2\x80", "\xDF\xBF", "\xE0\x9F\xBF", "\xE0\xA0\x80",
            "\xEC\xBF\xBF", "\xED\x9F\xBF", "\xED\xA0\x80", "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x8F\xBF\xBF",
            "\xF0\x90\x80\x80", "\xF3\xBF\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xE1\x80\xC0",
            "\xF1\x80\x80\x7F"};
        // The hex of each edge sequence is its row name; whether the row is accepted comes only
        // from the Document parse it is compared with.
        for (const QByteArray &edge : edges)
            QTest::addRow("%s", edge.toHex(' ').constData()) << "[\"" + edge + "\"]";
        QTest::addRow("overlong") << QByteArray("[\"\xC0\x80\"]");
        QTest::addRow("overlong three bytes") << QByteArray("[\"\xE0\x80\xAF\"]");
        QTest::addRow("surrogate") << QByteArray("[\"\xED\xA0\x80\"]");
        QTest::addRow("past the last code point") << QByteArray("[\"\xF4\x90\x80\x80\"]");
        QTest::addRow("no such lead byte") << QByteArray("[\"\xF5\x80\x80\x80\"]");
        QTest::addRow("lone continuation") << QByteArray("[\"a\x80\"]");
        QTest::addRow("cut short by the quote") << QByteArray("[\"\xE2\x82\"]");
        QTest::addRow("cut short by the end") << QByteArray("[\"\xE2\x82");
        QTest::addRow("in a key") << QByteArray("{\"\xFF\":1}");
        QTest::addRow("outside a text") << QByteArray("[1,\xFF]");
        QTest::addRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[1]");
        // The explicit length keeps the \xFF after the embedded NUL and the trailing terminator,
        // which a length taken up to the first NUL would drop.
        QTest::addRow("after a NUL") << QByteArray("[\"a\"]\0\xFF", 8);
        QTest::addRow("escaped surrogate pair") << QByteArray("[\"\\ud83c\\udfac\"]");
        QTest::addRow("escaped lone surrogate") << QByteArray("[\"\\ud83c\"]");
    }

    void inPlaceEventsCheckEncodingAsTheParserDoes()
    {
        QFETCH(QByteArray, text);
        constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag;
        QByteArray forDocument = text;
        rapidjson::Document doc;
        // The Document parse on its own copy is the reference that the event parse must match.
        const auto expected = JsonParse::parseInsitu<kFlags>(doc, forDocument.data());

        QByteArray forEvents = text;
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        const auto parsed = JsonParse::parseEventsInsitu<kFlags>(writer, forEvents.data());
        QCOMPARE(parsed.Code(), expected.Code());
        // Matching offsets as well as codes means the one-pass check must report a bad byte
        // exactly where the string check would have stopped.
        QCOMPARE(parsed.Offset(), expected.Offset());
        if (!expected.IsError()) {
            rapidjson::StringBuffer fromDocument;
            rapidjson::Writer<rapidjson::StringBuffer> documentWriter(fromDocument);
            doc.Accept(documentWriter);
            // Writing the Document out gives the same text as the events only if both parses
            // produced the same values.
            QCOMPARE(QByteArray(buffer.GetString()), QByteArray(fromDocument.GetString()));
        }
    }

    // The caller's flags still count.
    void flagsKept()
    {
        // 0xFF can never appear in UTF-8, yet without the validate flag the default parse takes
        // it.
        const QByteArray badUtf8 = "[\"\xff\"]";
        rapidjson::Document doc;
        QVERIFY(!JsonParse::parse(doc, badUtf8.constData(), size_t(badUtf8.size())).IsError());
        QVERIFY(
            JsonParse::parse<rapidjson::kParseValidateEncodingFlag>(doc, badUtf8.constData(), size_t(badUtf8.size()))
                .IsError());
    }
};

QTEST_GUILESS_MAIN(TestJsonParse)
#include "tst_jsonparse.moc"
