// The import of SIM files made elsewhere: the field checks of the three files line by line, and
// the store on a throwaway database (replacing the competence's import in one transaction, keys
// already held, a failure that leaves the previous import, the generators writing what it stored).

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "data/MessageSink.h"
#include "sim/AnalisadorSIM.h"
#include "sim/CriticaSIM.h"
#include "sim/GeradoresAgentesSIM.h"
#include "sim/GeradoresItensSIM.h"
#include "sim/ImportacaoSIM.h"
#include "sim/LinhaSIM.h"
#include "sim/RegistrosSIM.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace importacaosimteste {

// A line of quoted fields, as the files made elsewhere write them.
inline QString linha(const QStringList& campos)
{
    QStringList q;
    for (QString c : campos)
        q << u'"' + c.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return q.join(u',');
}

inline QStringList agente()
{
    return {"951",      "123",      "202401",   "01",       "01",          "52998224725", "C",
            "E",        "N1",       "D",        "20200101", "J",           "A1",          "20200101",
            "20200101", "20200101", "MATRIC00001X", "1",    "E",           "G",           "411010",
            "10",       "40",       " 1 ",      "12056412545", "123456",   "SSP",         "",
            "1",        "7",        "1",        "SERVIDOR UM", "MAE",      "PAI",         "RUA A 10",
            "85999",    "19800101", " 2",       "202405"};
}

inline QStringList item()
{
    return {"954", "123", "1045", "R", "GRATIFICACAO", "J", "LEI1", "20100101", "20100101", "DEC1", "20100101",
            "20100101", "O", "202405"};
}

inline QStringList concessao()
{
    return {"956", "123", "202401", "01", "01", "52998224725", "C", "E", "N1", "1001", "K1", "A", "20200101",
            "20200102", "202405"};
}

inline sim::ParametrosImportacaoSIM parametros()
{
    sim::ParametrosImportacaoSIM p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202401");
    p.orgao = QStringLiteral("01");
    p.unidade = QStringLiteral("01");
    return p;
}

// Registers by hand: organ and unit "01", CBO 411010; informed items 045 (court code, budgetary
// pay) and 007 (own code, a deduction without classification); concessions of own code 1 and of
// court code 33.
inline sim::ReferenciasImportacaoSIM referencias()
{
    sim::ReferenciasImportacaoSIM r;
    r.orgaos = {QStringLiteral("01")};
    r.unidades = {QStringLiteral("01")};
    r.cbos = {QStringLiteral("411010")};
    r.itensPorCodigoTCM.insert(QStringLiteral("045"), {QStringLiteral("R"), QStringLiteral("O")});
    r.itensPorCodigoProprio.insert(QStringLiteral("007"), {QStringLiteral("D"), QString()});
    r.concessaoProprios = {1};
    r.concessaoCodigosTCM = {33};
    return r;
}

inline QStringList criticar(sim::ArquivoImportacaoSIM a, const QStringList& campos,
                            const sim::ParametrosImportacaoSIM& p = parametros())
{
    return sim::criticarLinhaImportacaoSIM(a, linha(campos), 7, p, referencias());
}

struct Caso
{
    int pos;           // 1-based
    const char* valor;
    const char* esperado; // the report line after "Registro: 7", or "" for none
};

inline void conferir(sim::ArquivoImportacaoSIM a, const QStringList& base, std::initializer_list<Caso> casos)
{
    for (const Caso& c : casos) {
        QStringList campos = base;
        campos[c.pos - 1] = QString::fromUtf8(c.valor);
        const QStringList r = criticar(a, campos);
        const QString esperado = QString::fromUtf8(c.esperado);
        SCOPED_TRACE(testing::Message() << "campo " << c.pos << " = '" << c.valor << "'");
        if (esperado.isEmpty())
            EXPECT_TRUE(r.isEmpty()) << r.join(u'\n').toStdString();
        else
            EXPECT_EQ(r, QStringList{QStringLiteral("Registro: 7") + esperado});
    }
}

} // namespace importacaosimteste

using importacaosimteste::Caso;
using sim::ArquivoImportacaoSIM;

TEST(ImportacaoSIMLinhas, FieldCountsGiveOnlyTheCountReport)
{
    namespace t = importacaosimteste;
    const QString valida = t::linha(t::agente());
    EXPECT_TRUE(sim::criticarLinhaImportacaoSIM(ArquivoImportacaoSIM::AP, valida, 1, t::parametros(), t::referencias())
                    .isEmpty());
    QStringList a38 = t::agente();
    a38.removeLast();
    a38[0] = QStringLiteral("999"); // a field fault is not reported with a count fault
    QStringList a40 = t::agente();
    a40 << QStringLiteral("X");
    const struct
    {
        ArquivoImportacaoSIM arquivo;
        QString linha;
        const char* esperado;
    } casos[] = {
        {ArquivoImportacaoSIM::AP, t::linha(a38), " Erro: Registro com quantidade de Campos Menor que 37"},
        {ArquivoImportacaoSIM::AP, t::linha(a40), " Erro: Registro com quantidade de Campos Maior que 37"},
        {ArquivoImportacaoSIM::AP, valida + u',', " Erro: Registro com quantidade de Campos Maior que 37"},
        {ArquivoImportacaoSIM::AP, QString(), " Erro: Registro com quantidade de Campos Menor que 37"},
        // An unquoted value holding a blank is two fields.
        {ArquivoImportacaoSIM::IR, t::linha(t::item()).replace(QStringLiteral("\"GRATIFICACAO\""), QStringLiteral("GRATIF X")),
         " Erro: Registro com quantidade de Campos Maior que 14"},
        {ArquivoImportacaoSIM::IR, QString(), " Erro: Registro com quantidade de Campos Menor que 14"},
        {ArquivoImportacaoSIM::CR, t::linha(t::concessao()) + u',', " Erro: Registro com quantidade de Campos Maior que 15"},
        {ArquivoImportacaoSIM::CR, QStringLiteral(" \t "), " Erro: Registro com quantidade de Campos Menor que 15"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(sim::criticarLinhaImportacaoSIM(c.arquivo, c.linha, 12, t::parametros(), t::referencias()),
                  QStringList{QStringLiteral("Registro: 12") + QString::fromUtf8(c.esperado)})
            << c.linha.toStdString();
    // A quoted field holding commas and blanks is one field.
    QStringList virgulas = t::agente();
    virgulas[34] = QStringLiteral("RUA A, 10 , CENTRO");
    EXPECT_TRUE(sim::criticarLinhaImportacaoSIM(ArquivoImportacaoSIM::AP, t::linha(virgulas), 1, t::parametros(),
                                                t::referencias())
                    .isEmpty());
}

TEST(ImportacaoSIMLinhas, PublicAgentFields)
{
    namespace t = importacaosimteste;
    t::conferir(ArquivoImportacaoSIM::AP, t::agente(), {
        {1, "952", " Erro: Campo 1(Tipo do Documento) com valor diferente de 951 (952)"},
        {2, "124", " Erro: Campo 2(Código do Município) com valor diferente de 123(124)"},
        {3, "202402", " Erro: Campo 3(Versão do Orçamento) com valor diferente de 202401(202402)"},
        {4, "02", " Erro: Campo 4(Código do Órgão) com valor diferente de 01 (02)"},
        {5, "02", " Erro: Campo 5(Código da Unidade Orçamentária) com valor diferente de 01 (02)"},
        {6, "5299822472", " Erro: Campo 6(CPF do Agente Público) com tamanho diferente de 11 (5299822472)"},
        {6, "52998224726", " Erro: Campo 6(CPF do Agente Público) CPF Inválido(52998224726)"},
        {6, "11111111111", ""}, // equal digits whose check digits hold
        {7, "_", ""},           // the lists carry underscores
        {7, "CM", " Erro: Campo 7(Forma de Ingresso) com tamanho diferente de 1 (CM)"},
        {7, "X", " Erro: Campo 7(Forma de Ingresso) Valor Inválido(X)"},
        {8, "X", " Erro: Campo 8(Tipo de Relação c/Serv. Público) Valor Inválido(X)"},
        {9, "  ", " Erro: Campo 9(Número do Expediente de Nomeação) em branco (  )"},
        {9, "12345678901", " Erro: Campo 9(Número do Expediente de Nomeação) com tamanho maior que 10 (12345678901)"},
        {10, "AD", " Erro: Campo 10(Tipo do Expediente de Nomeação) com tamanho diferente de 1 (AD)"},
        {10, "X", " Erro: Campo 10(Tipo do Expediente de Nomeação) Valor Inválido(X)"},
        {11, "18991231", " Erro: Campo 11(Data do Expeditente de Nomeação) Valor Inválido(18991231)"},
        {11, "19000101", ""},
        {11, "ABCDEFGH", " Erro: Campo 11(Data do Expeditente de Nomeação) Valor Inválido(ABCDEFGH)"},
        {11, "20230230", " Erro: Campo 11(Data do Expeditente de Nomeação) Valor Inválido(20230230)"},
        {11, "2023021", " Erro: Campo 11(Data do Expeditente de Nomeação) com tamanho diferente de 8 (2023021)"},
        {16, "99991231", ""},
        {17, "", " Erro: Campo 17(Matrícula) em branco ()"},
        {17, "1234567890123456", " Erro: Campo 17(Matrícula) com tamanho maior que 15 (1234567890123456)"},
        {19, "X", " Erro: Campo 19(Regime Jurídico) Valor Inválido(X)"},
        {20, "GP", " Erro: Campo 20 (Regime Previdenciário) com tamanho diferente de 1 (GP)"},
        {21, "41101", " Erro: Campo 21 (CBO) com tamanho diferente de 6 (41101)"},
        {21, "999999", " Erro: Campo 21 (CBO) Valor Inválido(999999)"},
        {22, "1", " Erro: Campo 22(Tipo de Cargo) com tamanho diferente de 2 (1)"},
        {22, "07", " Erro: Campo 22(Tipo de Cargo) Valor Inválido(07)"},
        {23, "", " Erro: Campo 23 (Carga Horária) em Branco ()"},
        {24, "XYZ", ""}, // the PIS/PASEP pair is not checked
        {26, " ", " Erro: Campo 24 (RG) em Branco  ( )"},
        {28, "", ""},
        {28, "1234567890123456", " Erro: Campo 26 (Título de Eleitor) com quantidade de Caracteres maior que 15 (1234567890123456)"},
        {31, "3", " Erro: Campo 29 (Sexo) Valor Inválido(3)"},
        {32, "12345678901234567890123456789012345678901",
         " Erro: Campo 30 (Nome) com quantidade de Caracteres maior que 40 (12345678901234567890123456789012345678901)"},
        {35, "", " Erro: Campo 33 (Endereço) em Branco  ()"},
        {36, "123456789012", " Erro: Campo 34 (Telefone) com quantidade de Caracteres maior que 11 (123456789012)"},
        {37, "1980010", " Erro: Campo 35(Data de Nascimento) com tamanho diferente de 8 (1980010)"},
    });

    // Every field is checked, each stopping at its first failure, in the order of the fields.
    QStringList varios = importacaosimteste::agente();
    varios[6] = QStringLiteral("XY");
    varios[20] = QStringLiteral("000000");
    EXPECT_EQ(importacaosimteste::criticar(ArquivoImportacaoSIM::AP, varios),
              (QStringList{QStringLiteral("Registro: 7 Erro: Campo 7(Forma de Ingresso) com tamanho diferente de 1 (XY)"),
                           QStringLiteral("Registro: 7 Erro: Campo 21 (CBO) Valor Inválido(000000)")}));

    // Organ and unit equal to the form's values but one character long: the length report.
    sim::ParametrosImportacaoSIM p = importacaosimteste::parametros();
    p.orgao = p.unidade = QStringLiteral("1");
    QStringList curto = importacaosimteste::agente();
    curto[3] = curto[4] = QStringLiteral("1");
    EXPECT_EQ(importacaosimteste::criticar(ArquivoImportacaoSIM::AP, curto, p),
              (QStringList{QStringLiteral("Registro: 7 Erro: Campo 4(Código do Órgão) com tamanho diferente de 2 (1)"),
                           QStringLiteral("Registro: 7 Erro: Campo 5(Código da Unidade Orçamentária) com tamanho "
                                          "diferente de 2 (1)")}));
    p.orgao = p.unidade = QStringLiteral("09");
    curto[3] = curto[4] = QStringLiteral("09");
    EXPECT_EQ(importacaosimteste::criticar(ArquivoImportacaoSIM::AP, curto, p),
              (QStringList{QStringLiteral("Registro: 7 Erro: Campo 4(Código do Órgão) Órgão não cadastrado no sistema(09)"),
                           QStringLiteral("Registro: 7 Erro: Campo 5(Código da Unidade Orçamentária) Unidade "
                                          "Orçamentária não cadastrada no sistema(09)")}));
}

TEST(ImportacaoSIMLinhas, ConcessionFields)
{
    namespace t = importacaosimteste;
    t::conferir(ArquivoImportacaoSIM::CR, t::concessao(), {
        {1, "951", " Erro: Campo 1 (Tipo do Documento) com valor diferente de 956 (951)"},
        {2, "12", " Erro: Campo 2(Código do Município) com valor diferente de 123(12)"},
        {5, "03", " Erro: Campo 5(Código do Unidade Orçamentária) com valor diferente de 01 (03)"},
        {10, "1033", ""},  // court code 33 as a number
        {10, "1001", ""},  // own code 1 with court code "000"
        {10, "1002", " Erro: Campo 10(Código do Item) Item não encontrado  (1002)"},
        {10, "1A01", " Erro: Campo 10(Código do Item) Item não encontrado  (1A01)"},
        {10, "001", " Erro: Campo 10(Código do Item) com quantidade de caracteres diferente de 4 (001)"},
        {11, "", " Erro: Campo 11(Número do Expediente de Concessão) em branco ()"},
        {12, "AA", " Erro: Campo 12(Tipo de Expediente de Concessão)com tamanho diferente de 1 (AA)"},
        {12, "_", ""},
        {13, "18991231", " Erro: Campo 13(Data do Expeditente de Concessão) Valor Inválido(18991231)"},
        {14, "20230230", " Erro: Campo 14(Data da Publicação do Expediente de Concessão) Valor Inválido(20230230)"},
    });
}

TEST(ImportacaoSIMLinhas, RemunerationItemFields)
{
    namespace t = importacaosimteste;
    t::conferir(ArquivoImportacaoSIM::IR, t::item(), {
        {2, "321", " Erro: Campo 2 (Código do Município) com valor diferente de 123(321)"},
        {3, "045", " Erro: Campo 3(Código do Item) com quantidade de caracteres diferente de 4 (045)"},
        {4, "_", " Erro: Campo 4(Tipo do Item) diferente do item cadastrado no sistema  (_)"},
        {4, "D", " Erro: Campo 4(Tipo do Item) diferente do item cadastrado no sistema  (D)"},
        {4, "X", " Erro: Campo 4(Tipo do Item) com Valor Inválido  (X)"},
        {5, "", " Erro: Campo 5(Descrição) em branco ()"},
        {6, "X", " Erro: Campo 6(Tipo do Amparo de Criação) com valor inválido(X)"},
        {8, "19000101", ""},
        {11, "ABCDEFGH", " Erro: Campo 11(Data do Norma) com valor inválido(ABCDEFGH)"},
        {13, "E", " Erro: Campo 13(Classificação do Item) diferente do item cadastrado no sistema  (E)"},
        {13, "X", " Erro: Campo 13(Classificação do Item) com Valor Inválido  (X)"},
        {13, " O ", " Erro: Campo 13(Classificação do Item) com Valor Inválido  ( O )"},
        {13, " ", " Erro: Campo 13(Classificação do Item) diferente do item cadastrado no sistema  ( )"},
    });
    // Found by its own code: a deduction without classification, so a blank classification passes.
    QStringList proprio = t::item();
    proprio[2] = QStringLiteral("1007");
    proprio[3] = QStringLiteral("D");
    proprio[12] = QStringLiteral("  ");
    EXPECT_TRUE(t::criticar(ArquivoImportacaoSIM::IR, proprio).isEmpty());
    // Not found: positions 4 and 13 are not checked.
    QStringList ausente = t::item();
    ausente[2] = QStringLiteral("1099");
    ausente[3] = QStringLiteral("X");
    ausente[12] = QStringLiteral("X");
    EXPECT_EQ(t::criticar(ArquivoImportacaoSIM::IR, ausente),
              QStringList{QStringLiteral("Registro: 7 Erro: Campo 3(Código do Item) Item não encontrado  (1099)")});
}

// Random and mutated lines through the three checks: per-line reports, never a crash.
TEST(ImportacaoSIMMutacao, RandomAndMutatedLinesGiveReportsPerLine)
{
    namespace t = importacaosimteste;
    QRandomGenerator rng(82);
    const QString bases[] = {t::linha(t::agente()), t::linha(t::item()), t::linha(t::concessao())};
    const ArquivoImportacaoSIM arquivos[] = {ArquivoImportacaoSIM::AP, ArquivoImportacaoSIM::IR,
                                             ArquivoImportacaoSIM::CR};
    const QString alfabeto = QStringLiteral("\",  _0123456789ABÇé\t\r\x01");
    QByteArray arquivo;
    int linhas = 0;
    for (int n = 0; n < 3000; ++n) {
        const int k = n % 3;
        QString l = bases[k];
        if (n % 5 == 0) {
            l.clear();
            const int tam = int(rng.bounded(200));
            for (int i = 0; i < tam; ++i)
                l += alfabeto.at(int(rng.bounded(alfabeto.size())));
        } else {
            for (int m = int(rng.bounded(1, 6)); m > 0; --m) {
                const int pos = int(rng.bounded(l.size() + 1));
                switch (rng.bounded(3)) {
                case 0:
                    l.insert(pos, alfabeto.at(int(rng.bounded(alfabeto.size()))));
                    break;
                case 1:
                    l.remove(pos, 1);
                    break;
                default:
                    if (pos < l.size())
                        l[pos] = alfabeto.at(int(rng.bounded(alfabeto.size())));
                }
            }
        }
        const QStringList r = sim::criticarLinhaImportacaoSIM(arquivos[k], l, n + 1, t::parametros(), t::referencias());
        for (const QString& msg : r)
            ASSERT_TRUE(msg.startsWith(QStringLiteral("Registro: %1 Erro: ").arg(n + 1))) << msg.toStdString();
        if (k == 0) {
            arquivo += l.toLatin1() + "\r\n";
            ++linhas;
        }
    }
    // The same lines as a file: every line counted, the reports numbered by line.
    textfile::Reader leitor = textfile::Reader::fromBytes(arquivo);
    const QStringList r = sim::criticarArquivoImportacaoSIM(ArquivoImportacaoSIM::AP, leitor, linhas, t::parametros(),
                                                            t::referencias(), nullptr);
    EXPECT_FALSE(r.isEmpty());
    for (const QString& msg : r)
        EXPECT_LE(msg.section(u' ', 1, 1).toInt(), linhas);
}

namespace importacaosimteste {

struct Mensagens : data::MessageSink
{
    QStringList vistas;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { vistas << texto; }
};

// A throwaway database of three bonds in organ and unit "01", CBO 411010, item 1 granted by its
// own code, and the history database for the generators.
class ImportacaoBanco : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{true};
    QTemporaryDir pasta;
    db::Attachment att, attSim;
    db::Transaction tx, txSim;
    Mensagens mensagens;
    sim::ParametrosImportacaoSIM p = parametros();

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        db::ConnectParams cs;
        cs.database = files.simPath();
        attSim = db::Attachment::attach(cs);
        txSim.start(attSim);
        entidade::Parametros ep;
        ep.vinculos = 3;
        ep.orgaos = 1;
        entidade::gerar(tx, ep);
        tx.execute(QStringLiteral("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('411010', 'AUXILIAR') MATCHING (ID_CBO)"));
        tx.execute(QStringLiteral(
            "INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) VALUES (1, 1, '000', 'O', 'J', "
            "'1', '2010-01-01', '2010-01-01', 'D', '1', '2010-01-01', '2010-01-01')"));
        tx.execute(QStringLiteral(
            "INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) VALUES (2, 2, '045', 'O', 'J', "
            "'1', '2010-01-01', '2010-01-01', 'D', '1', '2010-01-01', '2010-01-01')"));
        tx.commitRetaining();
    }

    QString arquivo(const char* nome, const QStringList& linhas)
    {
        const QString caminho = QDir(pasta.path()).filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& l : linhas)
            f.write(l.toLatin1() + "\r\n");
        return caminho;
    }

    static QString agenteDe(const QString& cpf, const QString& matricula, const QString& exped = QStringLiteral("N1"))
    {
        QStringList a = agente();
        a[5] = cpf;
        a[8] = exped;
        a[16] = matricula;
        return linha(a);
    }

    int contar(const QString& sql) { return int(db::scalar(tx, sql).toInt()); }
};

} // namespace importacaosimteste

using importacaosimteste::ImportacaoBanco;

TEST_F(ImportacaoBanco, StoresTheCheckedFilesAndReplacesTheCompetencesImport)
{
    namespace t = importacaosimteste;
    // Rows of another organ, and of an earlier competence of the year holding the key of line 2.
    tx.execute(QStringLiteral(
        "INSERT INTO AP_OUT (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, PIS_PASEP) VALUES ('202405', '2024', '951', "
        "'123', '202401', '02', '01', '11144477735', 'C', 'E', 'N1', '')"));
    tx.execute(QStringLiteral(
        "INSERT INTO AP_OUT (COMP, ANO, C1, C2, C3, C4, C5, C6, C7, C8, C9, PIS_PASEP) VALUES ('202404', '2024', '951', "
        "'123', '202401', '01', '01', '39053344705', 'C', 'E', 'N1', '')"));
    tx.execute(QStringLiteral("INSERT INTO IR_OUT (COMP, REG) VALUES ('202301', 'antiga')"));
    tx.execute(QStringLiteral("INSERT INTO DS_OUT (COMP, CD_ORG, CD_UNI) VALUES ('202405', '01', '01')"));
    tx.execute(QStringLiteral("INSERT INTO DS_OUT (COMP, CD_ORG, CD_UNI) VALUES ('202405', '02', '01')"));
    tx.commitRetaining();

    p.caminhoAP = arquivo("AP.CPF", {agenteDe("52998224725", "MATRIC00001X"), agenteDe("39053344705", "M2"),
                                     agenteDe("11144477735", "M3")});
    p.caminhoCR = arquivo("CR.CPF", {t::linha(t::concessao())});
    const QString ir = t::linha(t::item());
    p.caminhoIR = arquivo("IR.CPF", {ir, ir});
    p.caminhoDS = QStringLiteral("/nao/lido.CPF");

    const sim::ReferenciasImportacaoSIM refs = sim::ReferenciasImportacaoSIM::carregar(tx);
    EXPECT_TRUE(refs.orgaos.contains(QStringLiteral("01")));
    EXPECT_TRUE(refs.itemConcedido(QStringLiteral("001")));
    EXPECT_FALSE(refs.itemConcedido(QStringLiteral("002")));

    // Item 045 (event 2) is not reported to the court: the item file is faulty.
    tx.execute(QStringLiteral("UPDATE PROVENTOS SET INF_TCM = 'N', ATIVO = 'S', TIPO = '+' WHERE CODIGO = 2"));
    tx.commitRetaining();
    sim::CriticasImportacaoSIM c = sim::criticarImportacaoSIM(tx, p, nullptr);
    EXPECT_TRUE(c.ap.isEmpty()) << c.ap.join(u'\n').toStdString();
    EXPECT_TRUE(c.cr.isEmpty()) << c.cr.join(u'\n').toStdString();
    EXPECT_EQ(c.ir, (QStringList{QStringLiteral("Registro: 1 Erro: Campo 3(Código do Item) Item não encontrado  (1045)"),
                                 QStringLiteral("Registro: 2 Erro: Campo 3(Código do Item) Item não encontrado  (1045)")}));
    tx.execute(QStringLiteral("UPDATE PROVENTOS SET INF_TCM = 'S' WHERE CODIGO = 2"));
    tx.commitRetaining();
    c = sim::criticarImportacaoSIM(tx, p, nullptr);
    EXPECT_TRUE(c.vazia()) << c.ir.join(u'\n').toStdString() << c.cr.join(u'\n').toStdString();

    const sim::ResultadoImportacaoSIM r = sim::importarArquivosSIM(tx, p, nullptr);
    EXPECT_EQ(r.agentes, 2);
    EXPECT_EQ(r.agentesExistentes, 1); // line 2's key is in April
    EXPECT_EQ(r.concessoes, 1);
    EXPECT_EQ(r.itens, 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP_OUT WHERE COMP = '202405' AND C4 = '01'")), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP_OUT WHERE COMP = '202405' AND C4 = '02'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP_OUT WHERE COMP = '202404'")), 1);
    db::Query q(tx, QStringLiteral("SELECT ANO, C17, C24, TIPO_PIS_PASEP, PIS_PASEP, NR_DEP, C26, C35 FROM AP_OUT "
                                   "WHERE C6 = '52998224725'"));
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), u"2024");
    EXPECT_EQ(q.value(1).toString(), u"MATRIC00001X"); // twelve characters, whole
    EXPECT_EQ(q.value(2).toString(), u"123456");
    EXPECT_EQ(q.value(3).toString(), u"1");
    EXPECT_EQ(q.value(4).toString(), u"12056412545");
    EXPECT_EQ(q.value(5).toString(), u"2");
    EXPECT_FALSE(q.value(6).isNull());
    EXPECT_EQ(q.value(7).toString(), u"19800101");
    q.close();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CR_OUT WHERE COMP = '202405' AND C10 = '1001'")), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR_OUT")), 2);
    EXPECT_EQ(db::scalar(tx, QStringLiteral("SELECT MIN(REG) FROM IR_OUT")).toString(), ir);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DS_OUT")), 1);

    // The same import again replaces the competence's rows of the organ and unit.
    const sim::ResultadoImportacaoSIM r2 = sim::importarArquivosSIM(tx, p, nullptr);
    EXPECT_EQ(r2.agentes, 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM AP_OUT")), 4);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR_OUT")), 2);

    // A line with a key already stored in the file itself is stored once.
    p.caminhoAP = arquivo("AP2.CPF", {agenteDe("52998224725", "A"), agenteDe("52998224725", "B")});
    p.caminhoCR.clear();
    p.caminhoIR.clear();
    const sim::ResultadoImportacaoSIM r3 = sim::importarArquivosSIM(tx, p, nullptr);
    EXPECT_EQ(r3.agentes, 1);
    EXPECT_EQ(r3.agentesExistentes, 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR_OUT")), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CR_OUT")), 0);
}

TEST_F(ImportacaoBanco, AFailureAtTheThirdLineLeavesThePreviousImport)
{
    namespace t = importacaosimteste;
    p.caminhoAP = arquivo("AP.CPF", {agenteDe("52998224725", "ANTES")});
    p.caminhoIR = arquivo("IR.CPF", {t::linha(t::item())});
    sim::importarArquivosSIM(tx, p, nullptr);
    tx.executeImmediate(QStringLiteral("CREATE EXCEPTION E_TESTE_IMPORTACAO 'linha recusada'"));
    tx.commitRetaining();
    tx.executeImmediate(QStringLiteral("CREATE TRIGGER TESTE_AP_OUT_BI FOR AP_OUT BEFORE INSERT AS BEGIN "
                                       "IF (NEW.C17 = 'FALHA') THEN EXCEPTION E_TESTE_IMPORTACAO; END"));
    tx.commitRetaining();

    p.caminhoAP = arquivo("AP2.CPF", {agenteDe("52998224725", "NOVA1"), agenteDe("39053344705", "NOVA2"),
                                      agenteDe("11144477735", "FALHA")});
    EXPECT_THROW(sim::importarArquivosSIM(tx, p, nullptr), db::Error);
    db::Query q(tx, QStringLiteral("SELECT C17 FROM AP_OUT ORDER BY C17"));
    q.execute();
    QStringList c17;
    while (q.next())
        c17 << q.value(0).toString();
    EXPECT_EQ(c17, QStringList{QStringLiteral("ANTES")});
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IR_OUT")), 1);
}

TEST_F(ImportacaoBanco, UnreadableFileIsNamedAndTheGeneratorsWriteTheImportedLines)
{
    namespace t = importacaosimteste;
    p.caminhoAP = QDir(pasta.path()).filePath(QStringLiteral("FALTA.CPF"));
    try {
        sim::criticarImportacaoSIM(tx, p, nullptr);
        FAIL() << "a missing file must be refused";
    } catch (const textfile::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("FALTA.CPF"))) << e.message().toStdString();
    }

    tx.execute(QStringLiteral("UPDATE SETOR SET INF_TCM = 'S'"));
    tx.execute(QStringLiteral("UPDATE LOTACAO SET INFTCM = 'S'"));
    tx.commitRetaining();
    p.caminhoAP = arquivo("AP.CPF", {agenteDe("52998224725", "IMPORTADA")});
    p.caminhoCR = arquivo("CR.CPF", {t::linha(t::concessao())});
    ASSERT_TRUE(sim::criticarImportacaoSIM(tx, p, nullptr).vazia());
    sim::importarArquivosSIM(tx, p, nullptr);

    sim::AnalisadorSIM analisador(txSim, pasta.path(), &mensagens);
    analisador.fano = p.ano;
    analisador.fmes = p.mes;
    analisador.fdiretorio = pasta.path();
    FuncaoGeral::SqlEnv env;
    env.root = pasta.path();
    env.mensagens = &mensagens;
    const sim::ContextoGeracao ctx{tx, env, analisador, nullptr};
    sim::ParametrosGeracao g;
    g.ano = p.ano;
    g.mes = p.mes;
    g.codmun = QStringLiteral("123");
    g.versao = QStringLiteral("202401");
    g.vinculos = {1, 2, 3, 4};
    g.pasta = pasta.path();
    const auto lido = [&](const char* codigo) {
        QList<QStringList> r;
        QFile f(QDir(pasta.path()).filePath(sim::nomeArquivoSIM(QString::fromLatin1(codigo), g.ano, g.mes)));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& l : f.readAll().split('\n'))
                if (!l.isEmpty())
                    r << sim::dividirLinhaSIM(QString::fromLatin1(l.chopped(1)));
        return r;
    };
    sim::processaAGPM(ctx, g, QDir(pasta.path()).filePath(sim::nomeArquivoSIM(QStringLiteral("AP"), g.ano, g.mes)));
    bool achou = false;
    for (const QStringList& l : lido("AP"))
        if (l.value(16).trimmed() == u"IMPORTADA") {
            achou = true;
            EXPECT_EQ(l.value(5), u"52998224725");
            EXPECT_EQ(l.value(3), u"01");
        }
    EXPECT_TRUE(achou) << mensagens.vistas.join(u'\n').toStdString();
    sim::processaCR(ctx, g, QDir(pasta.path()).filePath(sim::nomeArquivoSIM(QStringLiteral("CR"), g.ano, g.mes)));
    achou = false;
    for (const QStringList& l : lido("CR"))
        if (l.value(5) == u"52998224725" && l.value(9) == u"1001") {
            achou = true;
            EXPECT_EQ(l.value(10).trimmed(), u"K1");
        }
    EXPECT_TRUE(achou) << mensagens.vistas.join(u'\n').toStdString();
}
