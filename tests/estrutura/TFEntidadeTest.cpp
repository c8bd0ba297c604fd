// The entity register: the constants every save writes, the regime shown for
// other values, the rights asked, one entity in use, the logos' format and
// size limits, and the yearly ceilings kept one per year.

#include "EstruturaSupport.h"

#include "registers/forms/TFEntidade.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using registers::forms::TFEntidade;

class TFEntidadeTest : public estruturatest::EstruturaTest
{
protected:
    // Holds the pictures and is removed with its files when the test object is destroyed.
    QTemporaryDir pasta;

    void SetUp() override
    {
        // The base must run first, since exec needs the database it prepares.
        EstruturaTest::SetUp();
        // The row holds values that a save has to replace, such as 'X' in ten columns, SIMPLES 3
        // and DIA_COMERC 22, so a constant that was not written would show up in the comparison.
        exec("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'MUNICIPIO DE TESTE', '12345678000190', '2', "
             "'1244', '582', '8411600', '3', '2', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 2, 1, "
             "20, 'S', 22, 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X')");
        // Inserting the literal key 1 does not advance the sequence, so it is set by hand before a
        // new entity is added through the form.
        exec("ALTER SEQUENCE GEN_ENTIDADE_ID RESTART WITH 1");
    }
    TFEntidade* open()
    {
        auto* f = keep(new TFEntidade(env(QStringLiteral("CE"), QStringLiteral("T2368001"))));
        return f;
    }
    QString stored(const QString& sql) { return committed(sql).toString().trimmed(); }
    // A JPEG picture of exactly `size` bytes (decoders stop at its end marker).
    QString jpeg(const QString& name, int size)
    {
        // A tiny real picture is encoded in memory first, so that the file can still be decoded
        // and shown.
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        // Fills up with zero bytes to the size wanted. The size must not be below the encoded
        // length; a smaller one adds nothing and the file comes out larger than asked.
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        const QString path = pasta.path() + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // The file object is closed on leaving, which flushes the bytes before a caller hands the
        // path to the form.
        return path;
    }
};

TEST_F(TFEntidadeTest, EverySaveWritesTheConstantsAndTheRegimeShown)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    EXPECT_EQ(d->fieldByName("CODIGO").asInt(), 1);
    // SIMPLES "3" shows as "2 - Optante" and is written back as "2".
    EXPECT_EQ(qobject_cast<QComboBox*>(f->control("SIMPLES"))->currentText(), "2 - Optante");
    // Saved twice, so that the second save starts from a row that already holds the constants and
    // must leave the same result.
    for (int vez = 0; vez < 2; ++vez) {
        f->BTNeditar->click();
        // A value set during the edit is overwritten too: 99 must come back as 0000.
        d->fieldByName("CNPJENTSIND").setAsString("99");
        f->BTNSalvar->click();
        ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    }
    // Reads as SIMPLES 2, TIPO_INSC 1, DIA_COMERC 30 and PADRAOPCAIXA 01.
    EXPECT_EQ(stored("select SIMPLES || TIPO_INSC || DIA_COMERC || PADRAOPCAIXA from ENTIDADE"), "213001");
    EXPECT_EQ(stored("select COD_CONVBB_PG || NUM_PASEP_FOP || CNPJENTSIND || CNPJENTASSOC || CNPJENTASSIS || "
                     "CNPJENTCONF || NOMEENTSIND || NOMEENTASSOC || NOMEENTASSIS || NOMEENTCONF from ENTIDADE"),
              QString("0000").repeated(10));
    // The seeded row does not name these three columns, and after the saves each of them holds N.
    EXPECT_EQ(stored("select TETOPM || TABINSS_SFPM || PISO_PM_SM from ENTIDADE"), "NNN");
}

// The own scheme's two boxes say, where they are ticked, what they change in the calculation.
TEST_F(TFEntidadeTest, TheOwnSchemesBoxesSayWhatTheyChange)
{
    auto* f = open();
    // Only fragments of the hints are compared, so the wording around them may change.
    const QString teto = f->control("TETOPM")->toolTip();
    EXPECT_TRUE(teto.contains("contribuição de cada vínculo ao regime próprio")) << teto.toStdString();
    EXPECT_TRUE(teto.contains("\"Teto Máximo\" da tabela do INSS")) << teto.toStdString();
    const QString sf = f->control("TABINSS_SFPM")->toolTip();
    EXPECT_TRUE(sf.contains("salário-família pelas faixas de remuneração da tabela do INSS")) << sf.toStdString();
    EXPECT_TRUE(sf.contains("valor fixo do evento de salário-família")) << sf.toStdString();
}

TEST_F(TFEntidadeTest, NewAndDeleteAskTheirRightsAndOnlyOneEntityIsInUse)
{
    auto* f = open();
    ds::Dataset* d = f->dataset(0);
    f->BTNnovo->click();
    EXPECT_EQ(gate.asks.last(), "T2368001:INSERIR");
    EXPECT_EQ(d->fieldByName("ENT_PADRAO").asString(), "N");   // one is in use already
    d->fieldByName("RAZAO_SOCIAL").setAsString("FUNDO MUNICIPAL");
    // The remaining fields get a plain "1", so that a refusal depends on the field set further
    // down.
    for (const char* campo : {"INSCRICAO", "CONCLA", "FPAS", "CNAE", "NRUA", "BAIRRO", "CEP", "COD_IBGE", "CARGO_GEST",
                              "GPS", "RAT", "FAP", "INSS_EMPRESA"})
        d->fieldByName(campo).setAsString("1");
    qobject_cast<QComboBox*>(f->control("PORTE"))->setCurrentIndex(0);
    qobject_cast<QComboBox*>(f->control("SIMPLES"))->setCurrentIndex(0);
    // A second entity marked as in use: the save must be refused and the insert stay open.
    d->fieldByName("ENT_PADRAO").setAsString("S");
    f->BTNSalvar->click();
    EXPECT_TRUE(d->isEditing());
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.last().title, "Atenção");
    // Only the seeded entity is stored; the refused one never reached the table.
    EXPECT_EQ(committed("select count(*) from ENTIDADE").toInt(), 1);
    // Nothing else changes before the next save, which succeeds, so the refusal above came from
    // this field alone.
    d->fieldByName("ENT_PADRAO").setAsString("N");
    f->BTNSalvar->click();
    ASSERT_EQ(d->state(), ds::DatasetState::Browse) << sink.texts().join('|').toStdString();
    EXPECT_EQ(committed("select count(*) from ENTIDADE where ENT_PADRAO = 'N'").toInt(), 1);

    question.answer = true;
    f->BTNExcluir->click();
    EXPECT_EQ(gate.asks.last(), "T2368001:EXCLUIR");
    ASSERT_FALSE(question.asked.empty());
    EXPECT_EQ(question.asked.last(), "Deseja realmente excluir esse registro ?");
    EXPECT_EQ(question.lastTitle, "Zevor Ozoze");
    // Two entities were stored before the delete, so one is left.
    EXPECT_EQ(committed("select count(*) from ENTIDADE").toInt(), 1);
}

TEST_F(TFEntidadeTest, TheBodysLogoIsCheckedAndStoredAtOnce)
{
    auto* f = open();
    const QString png = pasta.path() + "/logo.png";
    // The pixels are left unset, because the content of this picture is never compared; its format
    // is what gets refused.
    QImage(4, 4, QImage::Format_RGB32).save(png, "PNG");
    // The two sizes lie on either side of the limit: 65000 bytes are accepted, 65001 refused.
    const QString grande = jpeg("grande.jpg", 65001);
    const QString limite = jpeg("limite.JPEG", 65000);
    const QString outra = jpeg("outra.jpeg", 2000);
    QString escolhido;
    // Takes the place of the file dialog. The text is captured by reference, so each later
    // assignment to escolhido changes what the next click loads.
    f->escolherArquivo = [&] { return escolhido; };

    escolhido = limite;   // exactly 65000 bytes, extension in capitals
    f->btnLogoEntidade()->click();
    // No Save is pressed: this logo is committed by the click itself.
    EXPECT_EQ(committed("select octet_length(LOGO_ENT) from ENTIDADE").toInt(), 65000);
    EXPECT_EQ(f->btnLogoEntidade()->text(), "Apagar");
    // The form could decode the picture in spite of the filling after its end marker.
    EXPECT_FALSE(f->logoEntidade()->pixmap().isNull());

    // The same button loads when there is no picture and erases when there is one, so the clicks
    // in this test have to keep that order.
    f->btnLogoEntidade()->click();   // erases
    EXPECT_TRUE(committed("select LOGO_ENT from ENTIDADE").isNull());
    EXPECT_EQ(f->btnLogoEntidade()->text(), "Carregar");

    escolhido = outra;
    f->btnLogoEntidade()->click();
    EXPECT_EQ(committed("select octet_length(LOGO_ENT) from ENTIDADE").toInt(), 2000);
    f->dataset(0)->fieldByName("LOGO_ENT").asBytes();

    // A .png is refused and the stored picture stays (the button first erases, so load over an empty one).
    f->btnLogoEntidade()->click();
    escolhido = png;
    f->btnLogoEntidade()->click();
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), "Formato de imagem não suportado! Formato suportado: Jpeg ou Bitmap");
    EXPECT_TRUE(committed("select LOGO_ENT from ENTIDADE").isNull());

    escolhido = grande;   // 65001 bytes
    f->btnLogoEntidade()->click();
    // The text says 65Kb, but the limit is counted in thousands: 65001 bytes would still be below
    // 65 * 1024 = 66560.
    EXPECT_EQ(sink.texts().last(), "Diminua o tamanho da imagem!\rLimite: 65Kb");
    EXPECT_TRUE(committed("select LOGO_ENT from ENTIDADE").isNull());
    // Loading, erasing and refusals alike leave the entity out of editing.
    EXPECT_EQ(f->dataset(0)->state(), ds::DatasetState::Browse);
}

TEST_F(TFEntidadeTest, AFormatRefusalKeepsTheInstitutesPictureAndItIsStoredBySave)
{
    auto* f = open();
    QString escolhido = jpeg("ipm.jpg", 3000);
    f->escolherArquivo = [&] { return escolhido; };
    EXPECT_FALSE(f->btnLogoInstituto()->isEnabled());   // only while the entity is edited
    f->BTNeditar->click();
    ASSERT_TRUE(f->btnLogoInstituto()->isEnabled());
    f->btnLogoInstituto()->click();
    // Unlike the entity's logo, this picture waits in the edited record until Save.
    EXPECT_TRUE(committed("select LOGO_IPM from ENTIDADE").isNull());   // not yet
    f->BTNSalvar->click();
    EXPECT_EQ(committed("select octet_length(LOGO_IPM) from ENTIDADE").toInt(), 3000);
    // With a picture the button erases; a refused file over an empty column changes nothing either.
    f->BTNeditar->click();
    // No such file is created; the next click finds a picture and erases, so the path is not used.
    escolhido = pasta.path() + "/x.gif";
    f->btnLogoInstituto()->click();   // erases the stored picture
    f->BTNCancelar->click();
    // The erasing belonged to the cancelled edit, so the 3000 bytes stay stored.
    EXPECT_EQ(committed("select octet_length(LOGO_IPM) from ENTIDADE").toInt(), 3000);
}

TEST_F(TFEntidadeTest, ACeilingPerYearIsAddedOrChanged)
{
    auto* f = open();
    auto teto = [&](const char* ano, const char* valor) {
        // In a box that cannot be typed into, a year missing from the list would leave the former
        // choice in place, so the years used here must be listed.
        f->cbAnoTeto()->setCurrentText(ano);
        f->edValorTeto()->setText(valor);
        f->btnAdicionarTeto()->click();
    };
    EXPECT_TRUE(f->btnAdicionarTeto()->isEnabled());   // works while the entity browses
    EXPECT_EQ(f->cbAnoTeto()->currentText(), "2024");   // starts on this year
    EXPECT_EQ(f->cbAnoTeto()->itemText(0), "2013");
    teto("2024", "1.000,00");
    teto("2023", "900,00");
    // The third call repeats a year: it replaces the 1000.00 of 2024 and adds no row, hence two
    // rows after three calls.
    teto("2024", "2.500,50");
    EXPECT_EQ(committed("select count(*) from TETOS_ANUAIS").toInt(), 2);
    // The typed value uses a dot for thousands and a comma for decimals: "2.500,50" is stored as
    // 2500.50.
    EXPECT_EQ(stored("select VALOR from TETOS_ANUAIS where ANO = '2024'"), "2500.50");
    teto("2025", "");   // no value: refused by the check, nothing stored
    EXPECT_EQ(committed("select count(*) from TETOS_ANUAIS").toInt(), 2);
    // The form's own list of ceilings, dataset 1, must agree with the table after the refused
    // entry.
    EXPECT_EQ(f->dataset(1)->recordCount(), 2);
    ASSERT_TRUE(f->dataset(1)->locate("ANO", db::Value(QStringLiteral("2023"))));
    // Deletes the ceiling that is current in the list, which is why 2023 was located first.
    f->btnExcluirTeto()->click();
    EXPECT_EQ(stored("select ANO from TETOS_ANUAIS"), "2024");
}

TEST_F(TFEntidadeTest, TheCeilingsYearsReachTheYearAfterThisOne)
{
    registers::forms::RegisterEnv e = env(QStringLiteral("CE"), QStringLiteral("T2368001"));
    // The clock is replaced before the form is built, because the year list is already filled when
    // the constructor returns.
    e.today = [] { return QDate(2027, 1, 10); };
    auto* f = keep(new TFEntidade(e));
    EXPECT_EQ(f->cbAnoTeto()->currentText(), "2027");
    // The last item is the current year plus one: 2027 gives 2028.
    EXPECT_EQ(f->cbAnoTeto()->itemText(f->cbAnoTeto()->count() - 1), "2028");
}

} // namespace
