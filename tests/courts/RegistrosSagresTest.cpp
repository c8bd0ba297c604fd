// The lines of the SAGRES-PI/PE files, each expected line written by hand from the field
// tables: every field at its width (cut or filled), so every line keeps the file's length.

#include "courts/UfuncGerarSagresPI.h"

#include <gtest/gtest.h>

namespace registros_sagres_test {

using namespace courts::sagrespi;

QString z(const QString& v, int n) { return v.left(n).rightJustified(n, u'0'); }
QString b(const QString& v, int n) { return v.left(n).leftJustified(n, u' '); }
QString bl(const QString& v, int n) { return v.left(n).rightJustified(n, u' '); }
QString brancos(int n) { return QString(n, u' '); }
const QString K = QStringLiteral("000000");
sys::Currency valor(const char* t) { return *sys::Currency::parse(QString::fromLatin1(t)); }

// An 81-character name: cut to the 80 of its field.
const QString kNome81 = QString(80, u'N') + u'X';

TEST(RegistrosSagres, ValoresEDatas)
{
    struct Caso
    {
        const char* valor;
        const char* esperado;
    } casos[] = {{"1234.5", "0000000001234,50"}, {"0", "0000000000000,00"},  {"-123.45", "-000000000123,45"},
                 {"0.005", "0000000000000,01"},  {"-0.005", "-000000000000,01"}, {"99999999999.994", "0099999999999,99"}};
    for (const Caso& c : casos)
        EXPECT_EQ(valorSagres(valor(c.valor)), QString::fromLatin1(c.esperado)) << c.valor;
    EXPECT_EQ(dataSagres(QDate()), QStringLiteral("30121899"));
    EXPECT_EQ(dataSagres(QDate(2024, 5, 1)), QStringLiteral("01052024"));
}

TEST(RegistrosSagres, Traducoes)
{
    EXPECT_EQ(parentesco("03"), "1");
    EXPECT_EQ(parentesco("12"), "2");
    EXPECT_EQ(parentesco("09"), "7");
    EXPECT_EQ(parentesco("05"), " "); // outside the table: a blank
    EXPECT_EQ(escolaridade("05"), "2");
    EXPECT_EQ(escolaridade("11"), "8");
    EXPECT_EQ(escolaridade(""), " ");
    EXPECT_EQ(regimePrevidencia("3"), "0");
    EXPECT_EQ(regimePrevidencia("4"), " ");
    EXPECT_EQ(tipoFolhaItem("O"), "2");
    EXPECT_EQ(tipoFolhaResumo("O"), "2"); // "O" as "C"
    EXPECT_EQ(tipoFolhaResumo("D"), "1");
    EXPECT_EQ(tipoEvento("-"), "1");
}

TEST(RegistrosSagres, LotacaoDependenteCargoNivel)
{
    EXPECT_EQ(RegistroLotacao({"12", "SECRETARIA DE ADMINISTRACAO E FINANCAS DO MUNICIPIO DE TESTE", "1234567"}),
              K + z("12", 15) + b("SECRETARIA DE ADMINISTRACAO E FINANCAS DO MUNICIPIO DE TESTE", 50) + "123456" + K);

    const QString dep = RegistroDependentes({"0000001", "12345678909", "", kNome81, QDate(), "1", QDate(2020, 2, 3)});
    EXPECT_EQ(dep, K + z("0000001", 15) + "12345678909" + brancos(11) + kNome81.left(80) + "30121899" + "1" + "03022020" + K);
    EXPECT_EQ(dep.size(), kDependentes);

    // Hours "40" and an empty schooling keep their fields' widths; a ten-character court code
    // keeps its first eight characters.
    const QString cargo = RegistroCargo({"ABCDEFGHIJ", "PROFESSOR", "", valor("1234.5"), "40"});
    EXPECT_EQ(cargo, K + "ABCDEFGH" + b("PROFESSOR", 200) + " " + "0000000001234,50" + "40 " + K);
    EXPECT_EQ(cargo.size(), kCargo);

    EXPECT_EQ(RegistroNivelCargo({"77", "123456789", "PROFESSOR", valor("-10")}),
              K + z("77", 8) + z("12345678", 20) + b("PROFESSOR", 200) + "-000000000010,00" + K);
}

TEST(RegistrosSagres, Historicos)
{
    HistoricoPessoal h{"0000001", "12345678909", QString(300, u'R'), "S/N", "APTO 1001 BLOCO B", "CENTRO",
                       "60000000", "FORTALEZA", "CE", "8533334444", "85999998888", " ", "01052024", "1", "1234",
                       "98765"};
    const QString pessoal = RegistroHistoricoPessoal(h);
    EXPECT_EQ(pessoal, K + z("0000001", 15) + "12345678909" + QString(255, u'R') + "00S/N" + "APTO 1001 " + b("CENTRO", 40)
                           + "60000000" + b("FORTALEZA", 40) + "CE" + "8533334444" + "8599999888" + " " + "01052024"
                           + "001" + "001234" + z("98765", 12) + K);

    HistoricoFuncional f{"0000001", "12345678909", "123", "1", "01052024", "2", "1", "5", "", "", "", "", ""};
    // Empty inactivation and bond type: blanks in their fields.
    EXPECT_EQ(RegistroHistoricoFuncional(f, Variante::PI),
              K + z("0000001", 15) + "12345678909" + "00000123" + "01" + "01052024" + "2" + "1" + z("5", 15) + " " + "  " + K);
    EXPECT_EQ(RegistroHistoricoFuncional(f, Variante::Outro).size(), kHistoricoFuncional);
    f.tipoVinculo = "2";
    f.nivel = "ABCDEFGHIJ";
    f.tipoAtoOutros = "CONTRATADO";
    EXPECT_EQ(RegistroHistoricoFuncional(f, Variante::PE),
              K + z("0000001", 15) + "12345678909" + "00000123" + "01" + "01052024" + "2" + "1" + z("5", 15) + " " + "02"
                  + brancos(8) + z("ABCDEFGH", 20) + b("CONTRATADO", 100) + K);
}

TEST(RegistrosSagres, ItensEventosServidorFolha)
{
    EXPECT_EQ(RegistroItensFolha({"0000001", "12", "12345678909", "052024", "0", "1001", valor("1234.5")}),
              K + z("0000001", 15) + z("12", 8) + "12345678909" + "052024" + "0" + "001001" + "0000000001234,50"
                  + brancos(100) + K);
    EXPECT_EQ(RegistroEventos({"ABCDEFG", "0", "SALARIO"}), K + "ABCDEF" + "0" + b("SALARIO", 100) + K);

    ServidorPensionista s;
    s.matricula = "0000002";
    s.cpf = "98765432100";
    s.rg = "12345";
    s.siglaRg = "SSP";
    s.ufRg = "CE";
    s.nome = kNome81;
    s.nascimento = QDate(1980, 1, 31);
    s.sexo = "F";
    s.tituloEleitor = "1234";
    s.situacao = "2";
    s.numOrgaoClasse = "3";
    s.nomeOrgaoClasse = "SECRETARIA DE SAUDE DO MUNICIPIO";
    s.ufOrgao = "  ";
    s.nomePai = "PAI";
    s.nomeMae = "MAE";
    s.matriculaOrigem = "0000009";
    s.nomeOrigem = "SERVIDOR ORIGEM";
    s.cpfOrigem = "12345678909";
    const QString comum1 = K + z("0000002", 15) + "98765432100" + z("12345", 15) + b("SSP", 15) + "CE" + kNome81.left(80)
                         + "31011980" + "F" + z("1234", 15);
    const QString comum2 = QStringLiteral("2") + z("3", 10) + b("SECRETARIA DE SAUDE DO MUNICIPIO", 20) + "  " + brancos(11)
                         + b("PAI", 80) + brancos(11) + b("MAE", 80) + z("0000009", 15) + b("SERVIDOR ORIGEM", 80)
                         + "12345678909" + K;
    EXPECT_EQ(RegistroServidorPensionista(s, Variante::PI), comum1 + brancos(8) + comum2); // PI: no death date, blanks
    EXPECT_EQ(RegistroServidorPensionista(s, Variante::PE), comum1 + comum2);
    s.obito = QDate(2024, 4, 2);
    s.matriculaOrigem.clear();
    s.nomeOrigem.clear();
    s.cpfOrigem.clear();
    const QString pi = RegistroServidorPensionista(s, Variante::PI);
    EXPECT_EQ(pi.mid(168, 8), "02042024");
    EXPECT_EQ(pi.mid(391, 15), brancos(15));
    EXPECT_EQ(pi.mid(486, 11), brancos(11));
    EXPECT_EQ(pi.size(), kServidorPensionistaPI);

    FolhaPagamento f;
    f.matricula = "0000001";
    f.cargo = "12";
    f.cpf = "12345678909";
    f.mes = "05";
    f.ano = "2024";
    f.tipoFolha = "0";
    f.tipoRecurso = "1";
    f.cargaHoraria = "40";
    f.vencimentoBase = valor("1234.5");
    f.remTotal = valor("1300");
    f.remLiquida = valor("-50.25");
    f.baseCalculoPrevidencia = valor("1234.5");
    f.descPrevidenciario = valor("135.8");
    const QString z16 = QStringLiteral("0000000000000,00");
    EXPECT_EQ(RegistroFolhaPagamento(f, Variante::PI),
              K + z("0000001", 15) + z("12", 8) + "12345678909" + "05" + "2024" + "0" + "1" + "0000000001234,50"
                  + "0000000001300,00" + "-000000000050,25" + "040" + "0000000001234,50" + "0000000000135,80" + z16 + z16
                  + z16 + z16 + z16 + K);
    EXPECT_EQ(RegistroFolhaPagamento(f, Variante::PE),
              K + z("0000001", 15) + z("12", 8) + "12345678909" + "05" + "2024" + "0" + "1" + "040" + "0000000001234,50"
                  + "0000000000135,80" + K);
    EXPECT_EQ(RegistroFolhaPagamento(f, Variante::Outro).size(), kFolhaPagamento);
}

} // namespace registros_sagres_test
