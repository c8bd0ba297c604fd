// The Anexo 27 file on throwaway main and Anexo 27 databases: a semester with one post,
// sector, level, person and bond written by hand from the record layouts; a person with two
// bonds and a bond that changed sector; the rows recorded once per registration; every
// critique, the question and its two answers; the failures reported.

#include "EducacaoDb.h"

#include "courts/GeracaoAnexo27.h"

namespace anexo27_test {

using namespace sagrestest;
using educacaotest::Pagamento;
using educacaotest::paga;
namespace ax = courts::anexo27;

struct AndamentoAnexo : data::AndamentoExportacao
{
    void passo(const QString&, qint64, qint64) override {}
};

const QString kCargo70 = QStringLiteral("PROFESSOR DE EDUCACAO BASICA DOS ANOS INICIAIS DO ENSINO FUNDAMENTAL I");

QString b(int n) { return QString(n, u' '); }

class Anexo27 : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste, true};
    db::Attachment att, attAnexo;
    db::Transaction tx, txAnexo;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
    std::vector<data::ErrosExportacao> mostrados;
    bool resposta = false;
    int perguntas = 0;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        p.database = tdb.anexo27Path();
        attAnexo = db::Attachment::attach(p);
        txAnexo.start(attAnexo);
        env.root = root.path();
        env.mensagens = &mensagens;
    }
    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    ax::Parametros parametros(bool regerar = false)
    {
        ax::Parametros p;
        p.ano = QStringLiteral("2024");
        p.semestre = QStringLiteral("01");
        p.dataGeracao = QDate(2024, 7, 15);
        p.regerar = regerar;
        p.unidade = QStringLiteral("0123");
        p.raiz = root.path();
        p.agora = [] { return QTime(10, 20, 30); };
        return p;
    }
    ax::Saida gerar(const ax::Parametros& p, db::Transaction* anexo = nullptr)
    {
        AndamentoAnexo a;
        return ax::gerar(
            ctx(), anexo ? anexo : &txAnexo, p, a,
            [this](const QString& q) {
                ++perguntas;
                EXPECT_EQ(q, ax::kPergunta);
                return resposta;
            },
            [this](const data::ErrosExportacao& e) { mostrados.push_back(e); });
    }
    QString arquivo() { return root.filePath(QStringLiteral("SIAIRN/0123/FUNDEFBBAAS.TXT")); }
    QString razao() { return db::scalar(tx, QStringLiteral("select first 1 RAZAO_SOCIAL from ENTIDADE order by CODIGO")).toString(); }
    qint64 linhasAnexo(const QString& filtro = QStringLiteral("1 = 1"))
    {
        return db::scalar(txAnexo, QStringLiteral("select count(*) from FOLHA where ") + filtro).toInt();
    }

    // Ana (0000001) paid from FUNDEB in March: base 1500 (type 101), bonus 100 (102) and INSS
    // 135,80 (201); in April 1500 from another source; in May a vacation payroll (left out of the sums).
    void semestre()
    {
        educacaotest::anexo(tx);
        exec(tx, "update CARGOS set NOME = :N where CODIGO = 12", {{"N", kCargo70}});
        pessoa(tx, kAna);
        for (const Pagamento& l : {Pagamento{1, 1, "1500.00", "03", 2, 1, "2024"}, Pagamento{1, 3, "100.00", "03", 2, 1, "2024"},
                                   Pagamento{1, 2, "135.80", "03", 2, 1, "2024"}, Pagamento{1, 1, "1500.00", "04", 1, 1, "2024"},
                                   Pagamento{1, 1, "500.00", "05", 2, 1, "2024", "F"}})
            paga(tx, l);
        tx.commitRetaining();
    }
};

TEST_F(Anexo27, SemesterAsWrittenByHand)
{
    semestre();
    const ax::Saida s = gerar(parametros());
    ASSERT_EQ(s.resultado, ax::Resultado::Gerada);
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(mensagens.textos.last(), ax::kSucesso);

    const QStringList esperado{
        QStringLiteral("0A27_202403202403O15/07/202410:20:300123") + razao().leftJustified(100, u' ') + b(10)
            + QStringLiteral("0000000001"),
        QStringLiteral("20000000012") + kCargo70.left(60) + QStringLiteral("01") + b(77) + QStringLiteral("0000000002"),
        QStringLiteral("30000101001PESSOAL") + b(53) + b(79) + QStringLiteral("0000000003"),
        QStringLiteral("40001NIVEL I") + b(33) + b(105) + QStringLiteral("0000000004"),
        QStringLiteral("7 12345678909    ANA MARIA") + b(51) + QStringLiteral("12345") + b(10) + QStringLiteral("1234")
            + b(11) + QStringLiteral("31/01/1980F07") + b(30) + QStringLiteral("0000000005"),
        QStringLiteral("8 12345678909    0000000001011000000001200010000101001") + QStringLiteral("0201/01/2020")
            + b(12) + QStringLiteral("00000000300000" "00000000010000" "00000000013580" "00000000000000"
                                     "00000000013580")
            + b(2) + QStringLiteral("0000000006"),
        QStringLiteral("9") + b(149) + QStringLiteral("0000000008"),
    };
    const QStringList l = linhas(arquivo());
    EXPECT_EQ(l, esperado);
    for (const QString& r : l)
        EXPECT_EQ(r.size(), 160) << r.toStdString();
    EXPECT_TRUE(ler(arquivo()).endsWith("0000000008\r\n"));

    // The bond recorded once, its amounts in cents before the digit filter.
    db::Query q(txAnexo, QStringLiteral("select TIPO_REGISTRO, CPF, MATRICULA, VINCULO, SIT_FUNCIONAL, CARGO, NIVEL_FUNCIONAL, "
                                        "LOTACAO, FORMA_INGRESSO, DATA_ADMISS, FORMA_AFAST, DATA_AFAST, VENC_BASE, "
                                        "TOTAL_OUTRAS_VANT, INSS, IRRF, TOTAL_OUTROS_DESC, NUM_REGISTRO, COMP from FOLHA"));
    q.execute();
    ASSERT_TRUE(q.next());
    QStringList linha;
    for (int i = 0; i < 19; ++i)
        linha << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    EXPECT_EQ(linha.join(u'|').toStdString(), std::string("8|12345678909|0000001|1|1|12|0001|0101001|02|2020-01-01|<null>|<null>|"
                                               "300000|10000|13580|0|13580|7|202401"));
    EXPECT_FALSE(q.next());
}

TEST_F(Anexo27, TwoBondsOfAPersonAndTheRegistrationsRecordedOnce)
{
    educacaotest::anexo(tx);
    pessoa(tx, kBruno);
    educacaotest::outroVinculo(tx, 2, 3, "0000003");
    exec(tx, "update SETOR set NUM_SETOR = '002' where CODIGO = 2");
    // 0000002 changed sector within the semester: one bond record per combination.
    paga(tx, {2, 1, "1000.00", "01", 2, 1, "2024", "N", 12, 1});
    paga(tx, {2, 1, "1000.00", "02", 2, 1, "2024", "N", 12, 2});
    paga(tx, {2, 1, "700.00", "01", 2, 1, "2024", "N", 12, 1, "0000003"});
    tx.commitRetaining();
    // 0000003 was already reported in another semester.
    txAnexo.execute(QStringLiteral("insert into FOLHA (TIPO_REGISTRO, MATRICULA, COMP) values ('8', '0000003', '202302')"));
    txAnexo.commitRetaining();

    ASSERT_EQ(gerar(parametros()).resultado, ax::Resultado::Gerada);
    QStringList tipos;
    for (const QString& r : linhas(arquivo()))
        tipos << r.left(1) + u':' + QString::number(r.right(10).toInt());
    EXPECT_EQ(tipos.join(u' '), QStringLiteral("0:1 2:2 3:3 3:4 4:5 7:6 7:7 8:8 8:9 8:10 9:12"));
    EXPECT_EQ(linhasAnexo(QStringLiteral("COMP = '202401'")), 1);
    EXPECT_EQ(db::scalar(txAnexo, QStringLiteral("select NUM_REGISTRO from FOLHA where COMP = '202401'")).toString(),
              QStringLiteral("9"));

    // A regeneration replaces the semester's rows: still one, the header says "R".
    ASSERT_EQ(gerar(parametros(true)).resultado, ax::Resultado::Gerada);
    EXPECT_EQ(linhasAnexo(QStringLiteral("COMP = '202401'")), 1);
    EXPECT_EQ(linhasAnexo(), 2);
    EXPECT_EQ(linhas(arquivo()).value(0).mid(17, 1), QStringLiteral("R"));
}

TEST_F(Anexo27, EveryCritiqueAndTheOperatorsChoice)
{
    semestre();
    exec(tx, "insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
             "VINCULO_DIRF) values (2, 'CONTRATADO', '1', 'S', '10', 'S', 1, 'N', '2', 1)");
    exec(tx, "insert into SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_DEPTO) values (3, 'SEM NUMERO', 1, 1, "
             "null, 0)");
    exec(tx, "insert into NIVEL_FUNCIONAL (CODIGO, DESCRICAO) values (2, ' ')");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA, "
             "NIVEL_FUNCIONAL) values (13, 'VIGIA', '5- EXECUCAO', 1000, '517420', 'N', '3', '40', null)");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA, "
             "TIPO_CARGO_ANEXO_27, NIVEL_FUNCIONAL) values (14, 'ZELADOR', '5- EXECUCAO', 1000, '517420', 'N', '3', '40', "
             "'02', 9)");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA, "
             "TIPO_CARGO_ANEXO_27, NIVEL_FUNCIONAL) values (15, 'MERENDEIRA', '5- EXECUCAO', 1000, '517420', 'N', '3', "
             "'40', '03', 2)");
    pessoa(tx, kBruno);
    exec(tx, "update FUNCIONARIO set CPF = '', RG = '', T_ELEITOR = '', SEXO = ' ', GRAU_INSTRUCAO = '00' "
             "where MATRICULA = 2");
    paga(tx, {2, 1, "-50.00", "02", 2, 1, "2024", "N", 13, 3});
    paga(tx, {2, 3, "10.00", "02", 2, 1, "2024", "N", 14, 1});
    paga(tx, {2, 3, "10.00", "02", 2, 1, "2024", "N", 15, 1});
    tx.commitRetaining();
    QFile velho(arquivo());
    QDir().mkpath(QFileInfo(arquivo()).path());
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("anterior\r\n");
    velho.close();

    resposta = true; // Yes: the report, and nothing else
    ax::Saida s = gerar(parametros());
    EXPECT_EQ(s.resultado, ax::Resultado::Relatorio);
    EXPECT_EQ(perguntas, 1);
    ASSERT_EQ(mostrados.size(), 1u);
    QStringList achados;
    for (const auto& e : mostrados[0].linhas())
        achados << e.tipo + u'|' + e.chave + u'|' + e.mensagem;
    const QStringList esperado{
        "ERRO_VINCULOS|2|Preencha a forma de ingresso do anexo 27 no cadastro de Vínculos.",
        "ERRO_VINCULOS|2|Preencha a situação funcional do anexo 27 no cadastro de Vínculos.",
        "ERRO_SETOR|3|Preencha o Código do setor no cadastro de setores.",
        "ERRO_CARGOS|13|Preencha o Tipo de cargo Anexo 27 no cadastro de cargos.",
        "ERRO_CARGOS|13|Preencha o Nível funcional do Cargo no cadastro de cargos.",
        "ERRO_NIVEL|9|Preencha o Código do nível no cadastro de Níveis Funcionais.",
        "ERRO_NIVEL|9|Preencha a descrição do nível no cadastro de Níveis Funcionais.",
        "ERRO_NIVEL|2|Preencha a descrição do nível no cadastro de Níveis Funcionais.",
        "ERRO_FUNCIONARIO|0000002|Valor do campo cpf do funcionário no cadastro de Funcionários.",
        "ERRO_FUNCIONARIO|0000002|Preencha o RG do funcionário.",
        "ERRO_FUNCIONARIO|0000002|Preencha o Título de eleitor do funcionário.",
        "ERRO_FUNCIONARIO|0000002|Preencha o Sexo do funcionário.",
        "ERRO_FUNCIONARIO|0000002|Preencha o Grau de Instrução do funcionário.",
        "ERRO_FOL|0000002|Valor do campo Setor está em branco: ",
        "ERRO_FOL|0000002|Valor negativo em Vencimento base: -50.00",
        "ERRO_FOL|0000002|Valor negativo em Vencimento base: -50.00",
        "ERRO_FOL|0000002|Valor negativo em Vencimento base: -50.00",
    };
    EXPECT_EQ(achados, esperado);
    EXPECT_EQ(ler(arquivo()), QByteArray("anterior\r\n")) << "Yes keeps the previous file";
    EXPECT_EQ(linhasAnexo(), 0);

    resposta = false; // No: written as if the checks had passed
    s = gerar(parametros());
    EXPECT_EQ(s.resultado, ax::Resultado::Gerada);
    EXPECT_EQ(perguntas, 2);
    const QStringList l = linhas(arquivo());
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.last().left(1), QStringLiteral("9"));
    for (const QString& r : l)
        EXPECT_EQ(r.size(), 160) << r.toStdString();
}

TEST_F(Anexo27, RefusalsAndFailuresAreReported)
{
    semestre();
    ax::Parametros p = parametros();
    p.semestre.clear();
    EXPECT_EQ(gerar(p).resultado, ax::Resultado::Recusada);
    EXPECT_EQ(mensagens.textos.last(), ax::kInformeSemestre);

    db::Transaction inativa;
    EXPECT_EQ(gerar(parametros(), &inativa).resultado, ax::Resultado::Recusada);
    EXPECT_EQ(mensagens.textos.last(), ax::kSemBanco);

    p = parametros();
    p.unidade = QStringLiteral("../x");
    EXPECT_EQ(gerar(p).resultado, ax::Resultado::Recusada);
    EXPECT_FALSE(QDir(root.filePath(QStringLiteral("x"))).exists());

    // A database without the Anexo 27 table: reported, no file, nothing recorded.
    db::Transaction outra(att);
    EXPECT_EQ(gerar(parametros(), &outra).resultado, ax::Resultado::Falhou);
    EXPECT_TRUE(mensagens.textos.last().contains(ax::kArquivo)) << mensagens.textos.last().toStdString();
    EXPECT_FALSE(QFile::exists(arquivo()));
    outra.rollback();
}

TEST_F(Anexo27, FieldRules)
{
    using sys::Currency;
    EXPECT_EQ(ax::centavos(Currency::fromCents(13580)), QStringLiteral("13580"));
    EXPECT_EQ(ax::centavos(-Currency::fromCents(1050)), QStringLiteral("-1050"));
    EXPECT_EQ(ax::centavos(Currency::fromRaw(12345)), QStringLiteral("123")); // 1,2345 to the cent
    EXPECT_EQ(ax::digitos(QStringLiteral("-1050")), QStringLiteral("1050"));
    const std::vector<std::pair<const char*, const char*>> situacoes{
        {"0", "0"}, {"30", "1"}, {"31", "2"}, {"32", "3"}, {"33", " "}, {"", " "}};
    for (const auto& [de, para] : situacoes)
        EXPECT_EQ(ax::situacao(QString::fromLatin1(de)), QString::fromLatin1(para)) << de;
    EXPECT_EQ(ax::zeros(QStringLiteral("123456789012"), 10), QStringLiteral("1234567890"));
    EXPECT_EQ(ax::brancos(QStringLiteral("AB"), 4), QStringLiteral("AB  "));
    const auto s2 = ax::semestre(QStringLiteral("2024"), QStringLiteral("02"));
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->meses.join(u','), QStringLiteral("07,08,09,10,11,12"));
    EXPECT_EQ(s2->mesReferencia, QStringLiteral("06"));
    EXPECT_EQ(s2->competencia(), QStringLiteral("202402"));
    EXPECT_FALSE(ax::semestre(QStringLiteral("2024"), QString()));
    ax::Cabecalho h;
    h.semestre = *s2;
    h.hora = QTime(8, 0, 0);
    h.unidade = QStringLiteral("7");
    EXPECT_EQ(ax::Registroheader(h).mid(0, 40), QStringLiteral("0A27_202406202406O30/12/189908:00:000007"));
}

} // namespace anexo27_test
