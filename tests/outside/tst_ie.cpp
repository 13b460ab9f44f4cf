#include "outside/documents.h"

#include <QTest>

#include <string_view>

using namespace zev::docs;

// State registration checks. Each state's rows start with the example of its
// published check-digit rule where there is one, then numbers computed by hand
// from that rule, then the ways a number can be wrong, including the details
// of that state's rule that a careless check gets wrong (a range, a modulus,
// a weight, a fixed prefix). Numbers marked "in use" were reported as real
// registrations that other checks refused.
class TestIe : public QObject {
    Q_OBJECT
private slots:
    void ie_data();
    void ie();
};

void TestIe::ie_data()
{
    QTest::addColumn<QByteArray>("uf");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("valid");
    const auto row = [](const char *tag, const char *uf, const QByteArray &number, bool valid) {
        QTest::newRow(tag) << QByteArray(uf) << number << valid;
    };

    // Acre: 13 digits starting 01, two mod-11 digits (weights 2..9 from the right).
    row("AC published example", "AC", "01.004.823/001-12", true);
    row("AC bare", "AC", "0123456789001", true);
    row("AC first check digit wrong", "AC", "01.004.823/001-02", false);
    row("AC second check digit wrong", "AC", "01.004.823/001-13", false);
    row("AC right digits, prefix not 01", "AC", "02.123.456/789-11", false);
    row("AC 12 digits", "AC", "010048230011", false);
    row("AC letter", "AC", "01.004.823/00A-12", false);

    // Alagoas: 9 digits starting 24, (sum x 10) mod 11.
    row("AL published example", "AL", "24.000.004-8", true);
    row("AL in use", "AL", "240841530", true);
    row("AL company type 2 is not a type of the rule", "AL", "24.200.000-2", false);
    row("AL micro-enterprise type 8", "AL", "24.800.000-4", true);
    row("AL check digit wrong", "AL", "24.000.004-7", false);
    row("AL right digit, prefix 25", "AL", "25.000.004-0", false);
    row("AL 10 digits", "AL", "2400000048", false);
    row("AL letter", "AL", "24.0OO.004-8", false);

    // Amapá: 9 digits starting 03; the range of the first 8 digits sets p
    // (added to the sum) and d (the digit when 11 - remainder is 11).
    row("AP published example, first range", "AP", "03.012.345-9", true);
    row("AP first range, 11 gives 0", "AP", "03.000.002-0", true);
    row("AP second range starts", "AP", "03.017.001-1", true);
    row("AP second range, p = 9", "AP", "030180009", true);
    row("AP second range, 11 gives d = 1", "AP", "03.017.007-1", true);
    row("AP second range ends", "AP", "03.019.022-5", true);
    row("AP third range starts, p = 0", "AP", "03.019.023-1", true);
    row("AP third range, 11 gives 0", "AP", "03.019.029-0", true);
    row("AP second range weighed with first-range p", "AP", "03.018.000-2", false);
    row("AP third range weighed with first-range p", "AP", "03.050.000-7", false);
    row("AP second range, 11 taken as 0", "AP", "03.017.007-0", false);
    row("AP check digit wrong", "AP", "03.012.345-8", false);
    row("AP prefix 04", "AP", "04.012.345-1", false);
    row("AP 8 digits", "AP", "03012345", false);

    // Amazonas: 9 digits, weights 9..2; sums below 11 are taken from 11 as they are.
    row("AM published example", "AM", "04.117.161-6", true);
    row("AM bare", "AM", "123456789", true);
    row("AM check digit wrong", "AM", "04.117.161-5", false);
    row("AM zero sum has no digit", "AM", "00.000.000-0", false);
    row("AM 10 digits", "AM", "0411716166", false);
    row("AM letter", "AM", "04.117.16I-6", false);

    // Bahia: 8 or 9 digits, two check digits, the second computed first; modulus
    // 10, or 11 when the first digit (8 digits) or the second (9 digits) is 6, 7 or 9.
    row("BA published example, 8 digits, mod 10", "BA", "123456-63", true);
    row("BA published example, 9 digits, mod 10", "BA", "1234567-48", true);
    row("BA published example, 9 digits, mod 11", "BA", "1623456-51", true);
    row("BA 8 digits, mod 11", "BA", "612345-57", true);
    row("BA in use, 9 digits, mod 11", "BA", "063571830", true);
    row("BA in use, punctuated", "BA", "077.028.884", true);
    row("BA 8 digits chosen by the first digit", "BA", "16234563", true);
    row("BA 8 digits weighed by the second digit", "BA", "16234501", false);
    row("BA 9 digits chosen by the second digit", "BA", "6123456-85", true);
    row("BA 9 digits weighed by the first digit", "BA", "6123456-07", false);
    row("BA 9 digits, second digit 9 takes mod 11", "BA", "0923456-30", true);
    row("BA 9 digits, second digit 9 weighed mod 10", "BA", "0923456-47", false);
    row("BA 8 digits, first digit 9 takes mod 11", "BA", "912345-18", true);
    row("BA 8 digits, first digit 8 takes mod 10", "BA", "812345-34", true);
    row("BA 8 digits, first digit 8 weighed mod 11", "BA", "812345-64", false);
    row("BA 9 digits, second digit 8 takes mod 10", "BA", "0823456-84", true);
    row("BA check digits in the wrong order", "BA", "1234567-84", false);
    row("BA first check digit wrong", "BA", "1234567-38", false);
    row("BA second check digit wrong", "BA", "1234567-49", false);
    row("BA 7 digits", "BA", "1234563", false);
    row("BA 10 digits", "BA", "1234567480", false);

    // Ceará: 9 digits starting 06 or 07, weights 9..2.
    row("CE published example", "CE", "06000001-5", true);
    row("CE in use, 07 series", "CE", "07.006.651-5", true);
    row("CE check digit wrong", "CE", "06000001-4", false);
    row("CE right digit, prefix 05", "CE", "05.000.001-2", false);
    row("CE 10 digits", "CE", "0600000155", false);

    // Distrito Federal: 13 digits starting 07 or 08, computed as in Acre.
    row("DF published example", "DF", "07.300.001.001-09", true);
    row("DF in use", "DF", "0759713000214", true);
    row("DF 08 series", "DF", "08.123456.789-52", true);
    row("DF right digits, prefix 09", "DF", "09.123456.789-24", false);
    row("DF second check digit wrong", "DF", "07.300.001.001-08", false);
    row("DF first check digit wrong", "DF", "07.300.001.001-19", false);
    row("DF 12 digits", "DF", "073000010010", false);

    // Espírito Santo: 9 digits, weights 9..2.
    row("ES published example", "ES", "99999999-0", true);
    row("ES bare", "ES", "082319200", true);
    row("ES check digit wrong", "ES", "082.319.201", false);
    row("ES 8 digits", "ES", "08231920", false);

    // Goiás: 9 digits starting 10, 11, 15 or 20 to 29; remainder 1 gives 1 only
    // from 10103105 to 10119997.
    row("GO published example", "GO", "10.987.654-7", true);
    row("GO in use, 20 series", "GO", "20.105.041-2", true);
    row("GO 29 series", "GO", "299999998", true);
    row("GO 11 series", "GO", "11.123.456-5", true);
    row("GO 15 series", "GO", "15.123.456-6", true);
    row("GO remainder 1 inside the range gives 1", "GO", "10.103.105-1", true);
    row("GO remainder 1 inside the range, 0 refused", "GO", "10.103.105-0", false);
    row("GO remainder 1 before the range gives 0", "GO", "10.103.086-0", true);
    row("GO remainder 1 before the range, 1 refused", "GO", "10.103.086-1", false);
    row("GO remainder 1 after the range gives 0", "GO", "10.120.003-0", true);
    row("GO 11094402 with 0", "GO", "11.094.402-0", true);
    row("GO 11094402 with 1", "GO", "11.094.402-1", true);
    row("GO 11094402 with 2", "GO", "11.094.402-2", false);
    row("GO right digit, prefix 12", "GO", "12.123.456-8", false);
    row("GO right digit, prefix 19", "GO", "19.123.456-7", false);
    row("GO right digit, prefix 30", "GO", "30.123.456-6", false);
    row("GO check digit wrong", "GO", "10.987.654-6", false);
    row("GO 8 digits", "GO", "10987654", false);

    // Maranhão: 9 digits starting 12, weights 9..2.
    row("MA published example", "MA", "12.000.038-5", true);
    row("MA bare", "MA", "123456789", true);
    row("MA check digit wrong", "MA", "12.000.038-4", false);
    row("MA right digit, prefix 13", "MA", "13.000.038-8", false);
    row("MA 10 digits", "MA", "1200003855", false);

    // Mato Grosso: 11 digits, weights 2..9 from the right; leading zeros may be left out.
    row("MT published example", "MT", "0013000001-9", true);
    row("MT without the leading zeros", "MT", "13.000.001-9", true);
    row("MT with one leading zero", "MT", "0131234560", true);
    row("MT bare", "MT", "00131234560", true);
    row("MT check digit wrong", "MT", "0013000001-8", false);
    row("MT 12 digits", "MT", "001300000019", false);
    row("MT letter", "MT", "0013000O01-9", false);

    // Mato Grosso do Sul: 9 digits starting 28 or 50, weights 9..2.
    row("MS computed", "MS", "28.123.456-6", true);
    row("MS bare", "MS", "283037598", true);
    row("MS 50 series", "MS", "50.123.456-0", true);
    row("MS check digit wrong", "MS", "28.123.456-5", false);
    row("MS right digit, prefix 29", "MS", "29.123.456-9", false);
    row("MS right digit, prefix 51", "MS", "51.123.456-2", false);
    row("MS 8 digits", "MS", "28123456", false);

    // Minas Gerais: 13 digits; the first check digit adds the digits of the
    // products 1, 2, 1, 2… after a 0 goes in behind the municipality code.
    row("MG published example", "MG", "062.307.904/0081", true);
    row("MG in use", "MG", "7029855470002", true);
    row("MG computed", "MG", "317.000.000/0086", true);
    row("MG first check digit wrong", "MG", "062.307.904/0071", false);
    row("MG second check digit wrong", "MG", "062.307.904/0082", false);
    row("MG products added instead of their digits", "MG", "062.307.904/0006", false);
    row("MG without the inserted 0", "MG", "062.307.904/0014", false);
    row("MG 11 digits", "MG", "06230790400", false);
    row("MG letter", "MG", "062.307.904/008I", false);

    // Pará: 9 digits starting 15 or 75 to 79, weights 9..2.
    row("PA published example", "PA", "15-999999-5", true);
    row("PA 75 series", "PA", "75.123.456-7", true);
    row("PA 79 series", "PA", "790000016", true);
    row("PA check digit wrong", "PA", "15-999999-4", false);
    row("PA right digit, prefix 74", "PA", "74.123.456-4", false);
    row("PA right digit, prefix 16", "PA", "16.123.456-9", false);
    row("PA right digit, prefix 80", "PA", "80.123.456-5", false);

    // Paraíba: 9 digits starting 16, weights 9..2.
    row("PB computed", "PB", "16.123.456-9", true);
    row("PB bare", "PB", "160000017", true);
    row("PB check digit wrong", "PB", "16.123.456-8", false);
    row("PB right digit, prefix 06", "PB", "06.000.001-5", false);
    row("PB 10 digits", "PB", "1612345690", false);

    // Paraná: 10 digits, two mod-11 digits with weights 2..7 from the right.
    row("PR published example", "PR", "123.45678-50", true);
    row("PR in use", "PR", "90258216-93", true);
    row("PR bare", "PR", "1000000082", true);
    row("PR first check digit wrong", "PR", "123.45678-40", false);
    row("PR second check digit wrong", "PR", "123.45678-51", false);
    row("PR 11 digits", "PR", "12345678500", false);

    // Pernambuco: 9 digits (e-Fisco) with two mod-11 digits, or the older
    // 14-digit form whose digit keeps the units of 11 - remainder.
    row("PE published example, 9 digits", "PE", "0321418-40", true);
    row("PE 9 digits bare", "PE", "123456797", true);
    row("PE published example, 14 digits", "PE", "18.1.001.0000004-9", true);
    row("PE in use, 14 digits", "PE", "1811500337842-7", true);
    row("PE 14 digits, remainder 0 gives 1", "PE", "18.1.001.0000003-1", true);
    row("PE 14 digits, remainder 0 taken as 0", "PE", "18.1.001.0000003-0", false);
    row("PE 14 digits, remainder 1 gives 0", "PE", "18.1.001.0000009-0", true);
    row("PE 9 digits, first check digit wrong", "PE", "0321418-30", false);
    row("PE 9 digits, second check digit wrong", "PE", "0321418-41", false);
    row("PE 14 digits, check digit wrong", "PE", "18.1.001.0000004-8", false);
    row("PE 10 digits", "PE", "0321418400", false);
    row("PE 13 digits", "PE", "1810010000004", false);

    // Piauí: 9 digits starting 19, weights 9..2.
    row("PI published example", "PI", "19.301.656-7", true);
    row("PI bare", "PI", "191234567", true);
    row("PI check digit wrong", "PI", "19.301.656-6", false);
    row("PI right digit, prefix 18", "PI", "18.123.456-4", false);

    // Rio de Janeiro: 8 digits, weights 2..7 from the right.
    row("RJ published example", "RJ", "99.999.99-3", true);
    row("RJ bare", "RJ", "12345674", true);
    row("RJ check digit wrong", "RJ", "99.999.99-2", false);
    row("RJ 9 digits", "RJ", "999999993", false);

    // Rio Grande do Norte: 9 or 10 digits starting 20, (sum x 10) mod 11.
    row("RN published example, 9 digits", "RN", "20.040.040-1", true);
    row("RN published example, 10 digits", "RN", "20.0.040.040-0", true);
    row("RN 9 digits bare", "RN", "201234564", true);
    row("RN 10 digits bare", "RN", "2012345670", true);
    row("RN 9 digits, check digit wrong", "RN", "20.040.040-2", false);
    row("RN 10 digits, check digit wrong", "RN", "20.0.040.040-1", false);
    row("RN right digit, prefix 21", "RN", "21.040.040-4", false);
    row("RN 8 digits", "RN", "20040040", false);
    row("RN 11 digits", "RN", "20004004000", false);

    // Rio Grande do Sul: 10 digits, weights 2..9 from the right.
    row("RS published example", "RS", "224/3658792", true);
    row("RS in use", "RS", "468/0001479", true);
    row("RS bare", "RS", "0960123458", true);
    row("RS check digit wrong", "RS", "224/3658793", false);
    row("RS 11 digits", "RS", "22436587920", false);

    // Rondônia: 14 digits, or the older 9 (municipality code, then 5 weighed
    // digits); the digit keeps the units of 11 - remainder.
    row("RO published example, 14 digits", "RO", "0000000062521-3", true);
    row("RO published example, old 9 digits", "RO", "101.62521-3", true);
    row("RO 14 digits bare", "RO", "12345678901231", true);
    row("RO remainder 0 gives 1", "RO", "1000000000008-1", true);
    row("RO remainder 0 taken as 0", "RO", "1000000000008-0", false);
    row("RO old form, remainder 0 gives 1", "RO", "101.62500-1", true);
    row("RO 14 digits, check digit wrong", "RO", "0000000062521-2", false);
    row("RO old form, check digit wrong", "RO", "101.62521-4", false);
    row("RO 10 digits", "RO", "1016252130", false);

    // Roraima: 9 digits starting 24, weights 1..8, mod 9.
    row("RR published example", "RR", "24.006.628-1", true);
    row("RR bare", "RR", "241234568", true);
    row("RR check digit wrong", "RR", "24.006.628-2", false);
    row("RR right digit, prefix 25", "RR", "25.006.628-3", false);
    row("RR 10 digits", "RR", "2400662810", false);

    // Santa Catarina: 9 digits, weights 9..2.
    row("SC published example", "SC", "251.040.852", true);
    row("SC bare", "SC", "254000002", true);
    row("SC check digit wrong", "SC", "251.040.853", false);
    row("SC 8 digits", "SC", "25104085", false);

    // Sergipe: 9 digits, weights 9..2.
    row("SE published example", "SE", "27123456-3", true);
    row("SE punctuated", "SE", "27.000.000-3", true);
    row("SE check digit wrong", "SE", "27123456-4", false);
    row("SE 10 digits", "SE", "2712345630", false);

    // São Paulo: 12 digits with two check digits (the units of the remainder),
    // or the rural producer form P + 8 digits + check digit + 3 digits.
    row("SP published example", "SP", "110.042.490.114", true);
    row("SP bare", "SP", "123456785004", true);
    row("SP computed", "SP", "530000003127", true);
    row("SP remainder 10 gives 0", "SP", "530.000.030.120", true);
    row("SP remainder 10 taken as 1", "SP", "530.000.030.121", false);
    row("SP first check digit wrong", "SP", "110.042.491.114", false);
    row("SP second check digit wrong", "SP", "110.042.490.115", false);
    row("SP 13 digits", "SP", "1100424901140", false);
    row("SP letter", "SP", "110.042.49O.114", false);
    row("SP published example, rural", "SP", "P-01100424.3/002", true);
    row("SP rural bare", "SP", "P123456785001", true);
    row("SP rural check digit wrong", "SP", "P-01100424.4/002", false);
    row("SP rural without the P", "SP", "01100424.3/002", false);
    row("SP rural one digit too many", "SP", "P-01100424.3/0020", false);

    // Tocantins: 9 digits, weights 9..2; the older 11-digit form carries a
    // type (01, 02, 03, 99) in digits 3 and 4, left out of the sum.
    row("TO published example, 9 digits", "TO", "29.022.783-6", true);
    row("TO bare", "TO", "291234569", true);
    row("TO published example, 11 digits", "TO", "29.01.022783-6", true);
    row("TO in use, 11 digits", "TO", "32034106890", true);
    row("TO 11 digits, type 99", "TO", "29.99.022783-6", true);
    row("TO 11 digits, type 04", "TO", "29.04.022783-6", false);
    row("TO 9 digits, check digit wrong", "TO", "29.022.783-5", false);
    row("TO 11 digits, check digit wrong", "TO", "29.01.022783-5", false);
    row("TO 10 digits", "TO", "2902278360", false);

    // Whatever the state.
    row("state in lower case", "sp", "110.042.490.114", true);
    row("state in mixed case", "Mg", "062.307.904/0081", true);
    row("field with trailing blanks", "AL", "24.000.004-8      ", true);
    row("valid elsewhere, not in this state", "MG", "110.042.490.114", false);
    row("other punctuation", "SP", "110,042,490,114", false);
    row("empty number", "SP", "", false);
    row("blank number", "SP", "                  ", false);
    row("empty state", "", "110.042.490.114", false);
    row("blank state", "  ", "110.042.490.114", false);
    row("unknown state", "XX", "110.042.490.114", false);
    row("state with a letter too many", "SPX", "110.042.490.114", false);
    row("exempt is handled elsewhere", "SP", "ISENTO", false);
    row("exempt in lower case", "MG", "isento", false);
    row("very long digits", "SP", QByteArray(100000, '1'), false);
    row("valid number followed by more digits", "SP", QByteArray("110042490114") + QByteArray(1000, '0'), false);
    row("non-ASCII letter among the digits", "TO", "29.022.7\xc3\xa9-6", false);
    row("bytes above ASCII of the right length", "SC", QByteArray(9, '\xff'), false);
    row("non-ASCII state", "S\xc3\x83", "110.042.490.114", false);
    row("NUL after a valid number", "SP", QByteArray("110042490114\0", 13), false);
}

void TestIe::ie()
{
    QFETCH(QByteArray, uf);
    QFETCH(QByteArray, number);
    QFETCH(bool, valid);
    const std::string_view ufView(uf.constData(), static_cast<std::size_t>(uf.size()));
    const std::string_view numberView(number.constData(), static_cast<std::size_t>(number.size()));
    QCOMPARE(isValidIe(ufView, numberView), valid);
}

QTEST_GUILESS_MAIN(TestIe)
#include "tst_ie.moc"
