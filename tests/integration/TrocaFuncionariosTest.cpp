// The employee exchange files and the employee export on a throwaway
// database: the three packet layouts read back whole and refused when a field
// is missing or of another kind, the employee CSV line by line, the export's
// growing list and the values list's sums.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "data/FuncaoGeral.h"
#include "data/MessageSink.h"
#include "integration/ExportaFuncionarios.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace troca_funcionarios_test {

using namespace integration;

class Mudo : public data::MessageSink
{
public:
    void show(const QString&, const QString& t, Icon) override { mostradas << t; }
    QStringList mostradas;
};

QString lerCp1252(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<ausente>");
    QStringDecoder d("windows-1252");
    return d(f.readAll());
}

TEST(TrocaFuncionarios, LayoutsTheirFieldCountsAndRoundTrips)
{
    EXPECT_EQ(troca::camposFuncionario().size(), 92u);
    EXPECT_EQ(troca::camposOutros().size(), 75u);
    EXPECT_EQ(troca::camposValores().size(), 11u);
    QTemporaryDir dir;
    for (const auto* campos : {&troca::camposFuncionario(), &troca::camposOutros(), &troca::camposValores()}) {
        for (const QString& nome : {QStringLiteral("a.XML"), QStringLiteral("a.dat")}) {
            ds::ClientDataset a;
            troca::preparar(a, *campos);
            a.append();
            for (int i = 0; i < a.fieldCount(); ++i) {
                ds::Field& f = a.field(i);
                switch (f.kind()) {
                case ds::FieldKind::Text: f.setAsString(QStringLiteral("Ç\"%1").arg(i).left(std::max(1, f.size()))); break;
                case ds::FieldKind::Integer: f.setAsInt(i); break;
                case ds::FieldKind::Numeric: f.setAsCurrency(sys::Currency::fromCents(123450 + i)); break;
                case ds::FieldKind::Float: f.setAsDouble(1.5); break;
                case ds::FieldKind::Date: f.setAsDate(QDate(2020, 1, 1 + i % 28)); break;
                case ds::FieldKind::Timestamp: f.setAsDateTime(QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6))); break;
                default: break;
                }
            }
            a.post();
            const QString path = dir.filePath(nome);
            a.saveToFile(path);
            QFile raw(path);
            ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
            EXPECT_TRUE(raw.readAll().contains("<DATAPACKET")) << "always an XML packet: " << nome.toStdString();
            ds::ClientDataset b;
            troca::preparar(b, *campos);
            b.loadFromFile(path);
            ASSERT_EQ(b.recordCount(), 1);
            b.first();
            for (int i = 0; i < a.fieldCount(); ++i)
                EXPECT_EQ(b.field(i).asString(), a.field(i).asString()) << a.field(i).name().toStdString();
        }
    }
}

TEST(TrocaFuncionarios, AFileWithoutAFieldOrWithAnotherKindIsRefused)
{
    QTemporaryDir dir;
    // The employee layout without MATRICULA, then with CPF as an integer.
    for (int caso = 0; caso < 2; ++caso) {
        ds::ClientDataset a;
        for (const troca::Campo& c : troca::camposFuncionario()) {
            if (caso == 0 && QLatin1String(c.nome) == QLatin1String("MATRICULA"))
                continue;
            ds::FieldDef d;
            d.name = QString::fromLatin1(c.nome);
            const bool cpf = caso == 1 && d.name == QLatin1String("CPF");
            d.kind = cpf ? ds::FieldKind::Integer : c.tipo;
            d.size = cpf ? 4 : c.tamanho;
            d.scale = c.escala;
            a.addField(d);
        }
        a.createDataset();
        a.saveToFile(dir.filePath(QStringLiteral("x.xml")));
        ds::ClientDataset b;
        troca::preparar(b, troca::camposFuncionario());
        try {
            b.loadFromFile(dir.filePath(QStringLiteral("x.xml")));
            ADD_FAILURE() << "loaded case " << caso;
        } catch (const ds::DatasetError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(caso == 0 ? QStringLiteral("MATRICULA") : QStringLiteral("CPF")))
                << e.what();
        }
        EXPECT_EQ(b.recordCount(), 0);
    }
}

TEST(TrocaFuncionarios, EmployeeCsvHeaderAndValues)
{
    QTemporaryDir dir;
    testsupport::TestDatabase files;
    db::ConnectParams p;
    p.database = files.mainPath();
    db::Attachment att = db::Attachment::attach(p);
    db::Transaction tx(att);
    ds::ClientDataset lista;
    troca::preparar(lista, troca::camposFuncionario());
    lista.append();
    lista.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("  JOSÉ \"ZÉ\" SILVA "));
    lista.fieldByName(QStringLiteral("DATANASC")).setAsDate(QDate(1980, 7, 4));
    lista.fieldByName(QStringLiteral("DATA_EMISS_RG")).setAsDate(QDate(1899, 12, 30));
    lista.fieldByName(QStringLiteral("INSS_OUTRO")).setAsCurrency(sys::Currency::fromCents(123450));
    lista.fieldByName(QStringLiteral("CARGO")).setAsInt(12);
    lista.post();
    Mudo sink;
    const QString path = dir.filePath(QStringLiteral("FUNCIONARIOS.CSV"));
    EXPECT_TRUE(troca::gerarCsvFuncionarios(lista, path, tx, sink).isEmpty());
    const QStringList linhas = lerCp1252(path).split(QStringLiteral("\r\n"));
    ASSERT_GE(linhas.size(), 2);
    const QStringList cab = linhas[0].split(QLatin1Char(';'));
    ASSERT_EQ(cab.size(), 95);
    EXPECT_EQ(cab[0], QStringLiteral("\"NOME\""));
    EXPECT_EQ(cab[1], QStringLiteral("\"DATA DO REGISTRO\""));
    EXPECT_EQ(cab[4], QStringLiteral("\"CPF\""));
    EXPECT_EQ(cab[54], QStringLiteral("\"INSS OUTRO LOCAL\""));
    EXPECT_EQ(cab[55], QStringLiteral("\"INSS OUTRO LOCAL_EXTENSO\""));
    EXPECT_EQ(cab[94], QStringLiteral("\"MATRICULA\""));
    const QString l = linhas[1];
    EXPECT_TRUE(l.startsWith(QStringLiteral("\"JOSÉ \"\"ZÉ\"\" SILVA\";\"\";\"04.07.1980\";"))) << l.toStdString();
    const QString extenso = FuncaoGeral::valorPorExtenso(sys::Currency::fromCents(123450));
    EXPECT_TRUE(l.contains(QStringLiteral("\"\";\"12\";\"1.234,50\";\"%1\";").arg(extenso))) << l.toStdString();
    // The zero date of the RG is written empty.
    EXPECT_TRUE(l.contains(QStringLiteral(";\"\";\"\";\"12\""))) << l.toStdString();
    for (const char* c : {"ORGAOS.CSV", "SETORES.CSV", "CARGOS.CSV", "LOTACOES.CSV"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(c)))) << c;
    EXPECT_EQ(sink.mostradas.count(QStringLiteral("Operação Completada com sucesso.")), 5);
    // A folder that cannot be written names every file that failed.
    const QStringList falhas = troca::gerarCsvFuncionarios(lista, dir.filePath(QStringLiteral("nada/F.CSV")), tx, sink);
    EXPECT_EQ(falhas, (QStringList{"F.CSV", "ORGAOS.CSV", "SETORES.CSV", "CARGOS.CSV", "LOTACOES.CSV"}));
}

class ExportaFuncionariosDb : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        entidade::Parametros ep;
        ep.vinculos = 12;
        ep.orgaos = 2;
        ep.linhasDoMes = false;
        entidade::gerar(tx, ep);
    }
    int contar(const QString& sql) { return int(db::scalar(tx, sql).toInt()); }
};

TEST_F(ExportaFuncionariosDb, TheListGrowsWithEachPressAndCarriesTheRegistrationOnlyWhenAsked)
{
    ds::ClientDataset lista;
    troca::preparar(lista, troca::camposFuncionario());
    FiltroExportacao f;
    const int todos = contar(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"));
    EXPECT_EQ(listarFuncionarios(tx, f, false, lista), todos);
    EXPECT_EQ(listarFuncionarios(tx, f, false, lista), todos);
    EXPECT_EQ(lista.recordCount(), 2 * todos);
    for (lista.first(); !lista.eof(); lista.next())
        EXPECT_TRUE(lista.fieldByName(QStringLiteral("MATRICULA")).isNull());
    f.matricula = entidade::Perfil::matricula(3);
    ASSERT_EQ(listarFuncionarios(tx, f, true, lista), 1);
    lista.last();
    EXPECT_EQ(lista.fieldByName(QStringLiteral("MATRICULA")).asString(), entidade::Perfil::matricula(3));
    EXPECT_FALSE(lista.fieldByName(QStringLiteral("NOME")).asString().isEmpty());
    EXPECT_TRUE(lista.fieldByName(QStringLiteral("SALARIO_BASE")).isNull());
    // Organ and bond-type filters, bound.
    FiltroExportacao g;
    g.orgao = QStringLiteral("1");
    g.vinculos = {entidade::tvRegimeGeral};
    ds::ClientDataset so;
    troca::preparar(so, troca::camposFuncionario());
    EXPECT_EQ(listarFuncionarios(tx, g, false, so),
              contar(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ORGAO = 1 AND VINCULO = 1")));
    g.orgao = QStringLiteral("1' OR '1' = '1");
    EXPECT_THROW(listarFuncionarios(tx, g, false, so), std::exception);
}

TEST_F(ExportaFuncionariosDb, ValuesOfTheLatestYearFromGroupedSums)
{
    auto pagar = [&](const QString& mat, const char* ano, const char* mes, int evento, const char* tf, const char* valor) {
        tx.execute(QStringLiteral(
                       "insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                       "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, "
                       "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, "
                       "VL_TOTAL_PRO, VL_TOTAL_DSP) select current_date, :ANO, :MES, 'T', VF.CD_FUNCIONA, "
                       "VF.MATRICULA, P.CODIGO, P.CPROV, iif(P.TIPO = '+', 'P', 'D'), P.OPERACAO, 'S', "
                       "0, 0, 'C', :TF, 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                       "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, iif(P.TIPO = '+', :V, 0), iif(P.TIPO = '+', 0, :V) "
                       "from VINCULOS_FUNCIONARIO VF, PROVENTOS P where VF.MATRICULA = :MAT and P.CODIGO = :EV"),
                   {{"ANO", QString::fromLatin1(ano)}, {"MES", QString::fromLatin1(mes)}, {"TF", QString::fromLatin1(tf)},
                    {"V", *sys::Currency::parse(QString::fromLatin1(valor))}, {"MAT", mat},
                    {"EV", std::int64_t(evento)}});
    };
    tx.execute(QStringLiteral("update PROVENTOS set AC_PMSS = iif(CODIGO = 1, 'S', 'N')"));
    const QString a = entidade::Perfil::matricula(1), b = entidade::Perfil::matricula(2);
    pagar(a, "2013", "01", entidade::evSalarioBase, "N", "9999.00");   // an older year: not listed
    pagar(a, "2016", "03", entidade::evSalarioBase, "N", "2000.00");
    pagar(a, "2016", "03", entidade::evSalarioBase, "D", "700.00");    // thirteenth salary: left out
    pagar(a, "2016", "03", entidade::evPrevidencia, "N", "220.00");
    pagar(b, "2016", "03", entidade::evSalarioBase, "N", "3000.00");
    pagar(b, "2016", "04", entidade::evSalarioBase, "N", "3000.00");
    tx.execute(QStringLiteral("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 1000 where MATRICULA = :M"),
               {{"M", b}});
    tx.execute(QStringLiteral("insert into FAP_COMPETENCIA (ANO, MES, PERC_PMSS) values ('2016', '03', 11)"));
    ds::ClientDataset v;
    ASSERT_EQ(montarValores(tx, {}, v), 3);
    struct Esperado { QString mat, mes, rem, contr, patronal; };
    const Esperado e[] = {{a, "03", "2000,00", "220,00", "220,00"},
                          {b, "03", "1000,00", "0,00", "110,00"},
                          {b, "04", "1000,00", "0,00", ""}};
    int i = 0;
    for (v.first(); !v.eof(); v.next(), ++i) {
        EXPECT_EQ(v.fieldByName("MATRICULA").asString(), e[i].mat);
        EXPECT_EQ(v.fieldByName("ANO").asString(), QStringLiteral("2016"));
        EXPECT_EQ(v.fieldByName("MES").asString(), e[i].mes);
        EXPECT_EQ(v.fieldByName("REM_CONTR").asCurrency().toString(2).replace('.', ','), e[i].rem) << i;
        EXPECT_EQ(v.fieldByName("VL_CONTR").asCurrency().toString(2).replace('.', ','), e[i].contr) << i;
        EXPECT_EQ(v.fieldByName("VL_PATRONAL").isNull() ? QString()
                                                        : v.fieldByName("VL_PATRONAL").asCurrency().toString(2).replace('.', ','),
                  e[i].patronal)
            << i;
    }
    FiltroExportacao so;
    so.matricula = b;
    EXPECT_EQ(montarValores(tx, so, v), 2);
}

} // namespace troca_funcionarios_test
