// The SAGRES-PI/PE export on a throwaway database: the files of a small entity read back and
// compared with lines written by hand from the field tables; the history tables; the run as a
// whole (findings, a failing writer, "Cancelar", a unit code that is not a folder name), each
// leaving no file, no history row and the previous run's files.

#include "SagresDb.h"

#include "courts/GeracaoSagresPI.h"

namespace exportacao_sagres_test {

using namespace sagrestest;
using data::ResultadoExportacao;
namespace sp = courts::sagrespi;

QString z(const QString& v, int n) { return v.left(n).rightJustified(n, u'0'); }
QString b(const QString& v, int n) { return v.left(n).leftJustified(n, u' '); }
const QString K = QStringLiteral("000000");

struct Andamento : data::AndamentoExportacao
{
    QStringList passos;
    QString cancelarEm; // cancels at the first step whose text starts so
    bool cancelou = false;
    void passo(const QString& texto, qint64 n, qint64 m) override
    {
        passos << data::textoPasso(texto, n, m);
        if (!cancelarEm.isEmpty() && texto.startsWith(cancelarEm))
            cancelou = true;
    }
    bool cancelado() const override { return cancelou; }
};

class ExportacaoSagres : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir root;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;
    std::vector<data::ErrosExportacao> mostrados;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        env.root = root.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    sp::Parametros parametros(const QString& uf, const QString& mes = QStringLiteral("05"))
    {
        sp::Parametros p;
        p.uf = uf;
        p.unidade = sp::unidadeGestora(ctx(), uf).codigo;
        p.ano = QStringLiteral("2024");
        p.mes = mes;
        p.raiz = root.path();
        return p;
    }

    data::SaidaExportacao rodar(const sp::Parametros& p, Andamento& a)
    {
        data::ExportacaoTribunal e =
            sp::exportacao(ctx(), p, [this](const data::ErrosExportacao& erros) { mostrados.push_back(erros); });
        return data::executarExportacao(tx, e, a, &mensagens);
    }
    data::SaidaExportacao rodar(const sp::Parametros& p)
    {
        Andamento a;
        return rodar(p, a);
    }

    qint64 contar(const char* tabela)
    {
        db::Query q(tx, QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela)));
        q.execute();
        q.next();
        return q.value(0).toInt();
    }
    QStringList arquivosEm(const QString& pasta) const
    {
        QStringList l = QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        l.sort();
        return l;
    }
};

TEST_F(ExportacaoSagres, PiauiEscreveOsNoveArquivosEOHistorico)
{
    entidade(tx);
    tx.commitRetaining();
    const sp::Parametros p = parametros(QStringLiteral("PI"));
    ASSERT_EQ(p.unidade, "123456");
    Andamento a;
    const data::SaidaExportacao s = rodar(p, a);
    ASSERT_EQ(s.resultado, ResultadoExportacao::Gerada) << s.falha.toStdString() << mensagens.textos.join("|").toStdString();
    EXPECT_EQ(mensagens.textos.last(), sp::kSucesso);
    EXPECT_TRUE(a.passos.contains(QStringLiteral("Gerando as lotações 2 de 2")));

    const QString pasta = root.filePath(QStringLiteral("SagrePI/123456"));
    EXPECT_EQ(arquivosEm(pasta),
              QStringList({"123456052024ClasseNivelFaixa.txt", "123456052024FolhaPagamento.txt",
                           "123456052024ServidoresPensionistas.txt", "123456052024VantagemDesconto.txt",
                           "123456052024cargos.txt", "123456052024dependentes.txt", "123456052024historicoPessoal.txt",
                           "123456052024historicofuncional.txt", "123456052024lotacao.txt"}));
    auto arq = [&](const char* nome) { return linhas(pasta + "/123456052024" + QString::fromLatin1(nome)); };

    EXPECT_EQ(arq("lotacao.txt"), QStringList({K + z("1", 15) + b("PESSOAL", 50) + "000777" + K,
                                               K + z("2", 15) + b("PROTOCOLO", 50) + "000777" + K}));
    EXPECT_EQ(arq("dependentes.txt"),
              QStringList({K + z("0000001", 15) + "12345678909" + QString(11, u' ') + b("JOAO FILHO", 80) + "04032015" + "1"
                           + "01042015" + K}));
    EXPECT_EQ(arq("cargos.txt"),
              QStringList({K + z("12", 8) + b("AUXILIAR ADMINISTRATIVO", 200) + "3" + "0000000001500,00" + "40 " + K}));
    EXPECT_EQ(arq("ClasseNivelFaixa.txt"),
              QStringList({K + z("12", 8) + z("12", 20) + b("AUXILIAR ADMINISTRATIVO", 200) + "0000000001500,00" + K}));
    const QString pessoalAna = K + z("0000001", 15) + "12345678909" + b("RUA A", 255) + "00010" + b("", 10)
                             + b("CENTRO", 40) + "64000000" + b("TERESINA", 40) + "PI" + "8633334444" + z("", 10) + "3"
                             + "01052024" + "001" + "001234" + z("98765", 12) + K;
    EXPECT_EQ(arq("historicoPessoal.txt").value(0), pessoalAna);
    EXPECT_EQ(arq("historicoPessoal.txt").size(), 2);
    // The first remittance of the year: every bond's functional line.
    EXPECT_EQ(arq("historicofuncional.txt"),
              QStringList({K + z("0000001", 15) + "12345678909" + z("12", 8) + "01" + "01052024" + "2" + "1" + z("1", 15)
                               + " " + "02" + K,
                           K + z("0000002", 15) + "98765432100" + z("12", 8) + "01" + "01052024" + "2" + "1" + z("2", 15)
                               + " " + "02" + K}));
    const QStringList itens = arq("VantagemDesconto.txt");
    EXPECT_EQ(itens.size(), 5);
    EXPECT_TRUE(itens.contains(K + z("0000001", 15) + z("12", 8) + "12345678909" + "052024" + "0" + "002001"
                               + "0000000000135,80" + QString(100, u' ') + K));
    const QStringList servidores = arq("ServidoresPensionistas.txt");
    ASSERT_EQ(servidores.size(), 2);
    EXPECT_EQ(servidores[0].size(), sp::kServidorPensionistaPI);
    EXPECT_EQ(servidores[0].mid(168, 8), QString(8, u' ')); // no death date
    const QString z16 = QStringLiteral("0000000000000,00");
    EXPECT_EQ(arq("FolhaPagamento.txt").value(0),
              K + z("0000001", 15) + z("12", 8) + "12345678909" + "05" + "2024" + "0" + "1" + "0000000001234,50"
                  + "0000000001334,50" + "0000000001198,70" + "040" + "0000000001334,50" + "0000000000135,80"
                  + "0000000000100,00" + z16 + z16 + z16 + z16 + K);

    EXPECT_EQ(contar("TCE_PI_HISTORICO_PESSOAL"), 2);
    EXPECT_EQ(contar("TCE_PI_HISTORICO_FUNCIONAL"), 2);
    EXPECT_EQ(contar("TCE_PI_SERVIDOR_PENSIONISTA"), 2);
    db::Query q(tx, "select ID_BANCO, ID_CODIGOUF, ID_TIPOESCOLARIDADE from TCE_PI_HISTORICO_PESSOAL where ID_SERVIDOR = 2");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 104); // the bank code as a number
    EXPECT_EQ(q.value(1).toInt(), 0);
    EXPECT_EQ(q.value(2).toInt(), 3);
}

TEST_F(ExportacaoSagres, HistoricoSoComMudancas)
{
    entidade(tx);
    for (const auto& [pessoa, setor] : {std::pair{1, 1}, std::pair{2, 2}})
        linha(tx, pessoa, setor, 1, "1000.00", "N", "N", "06");
    fechar(tx, "N", "06");
    tx.commitRetaining();
    ASSERT_EQ(rodar(parametros("PI")).resultado, ResultadoExportacao::Gerada);
    const QString pasta = root.filePath(QStringLiteral("SagrePI/123456/123456062024"));

    ASSERT_EQ(rodar(parametros("PI", "06")).resultado, ResultadoExportacao::Gerada);
    EXPECT_TRUE(linhas(pasta + "historicoPessoal.txt").isEmpty());
    EXPECT_TRUE(linhas(pasta + "historicofuncional.txt").isEmpty());

    // A bank change: Bruno's personal line again; a sector change: his functional line.
    exec(tx, "update VINCULOS_FUNCIONARIO set BANCO = '237', SETOR = 1 where MATRICULA = '0000002'");
    exec(tx, "update FOLHA set CD_SETOR = 1 where MATRICULA = '0000002' and MES_REF = '06'");
    tx.commitRetaining();
    ASSERT_EQ(rodar(parametros("PI", "06")).resultado, ResultadoExportacao::Gerada);
    const QStringList pessoal = linhas(pasta + "historicoPessoal.txt");
    ASSERT_EQ(pessoal.size(), 1);
    EXPECT_EQ(pessoal[0].mid(6, 15), z("0000002", 15));
    EXPECT_EQ(pessoal[0].mid(421, 3), "237");
    const QStringList funcional = linhas(pasta + "historicofuncional.txt");
    ASSERT_EQ(funcional.size(), 1);
    EXPECT_EQ(funcional[0].mid(52, 15), z("1", 15));
    EXPECT_EQ(contar("TCE_PI_HISTORICO_PESSOAL"), 3);
}

TEST_F(ExportacaoSagres, DoisSetoresDaoDuasLinhasFuncionais)
{
    entidade(tx);
    linha(tx, 1, 2, 3, "50.00"); // Ana also paid in sector 2
    tx.commitRetaining();
    ASSERT_EQ(rodar(parametros("PI")).resultado, ResultadoExportacao::Gerada);
    const QStringList f = linhas(root.filePath("SagrePI/123456/123456052024historicofuncional.txt"));
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].mid(52, 15), z("1", 15));
    EXPECT_EQ(f[1].mid(52, 15), z("2", 15));
    EXPECT_EQ(f[1].mid(6, 15), z("0000001", 15));
}

TEST_F(ExportacaoSagres, CadaLeituraDosVinculosContaOsSeus)
{
    // Carla inactive, admitted before the competence; Davi inactive, admitted after it: the
    // gauges count every registration, those admitted, and those active or dismissed.
    entidade(tx);
    pessoa(tx, {3, "CARLA SOUZA", "11144477735", 2, "001", 1, "N"});
    pessoa(tx, {4, "DAVI COSTA", "52998224725", 1, "001", 1, "N"});
    exec(tx, "update VINCULOS_FUNCIONARIO set DAT_ADMISS = '2024-06-10' where MATRICULA = '0000004'");
    tx.commitRetaining();
    Andamento a;
    ASSERT_EQ(rodar(parametros("PI"), a).resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    for (const char* passo : {"Lendo a folha de pagamento 4 de 4", "Gerando o Histórico Pessoal 3 de 3",
                              "Gerando o Histórico Funcional 2 de 2", "Gerando os Servidores/Pensionistas 3 de 3"})
        EXPECT_TRUE(a.passos.contains(QString::fromUtf8(passo))) << passo;
    EXPECT_FALSE(a.passos.contains(QStringLiteral("Gerando o Histórico Pessoal 4 de 4")));
}

TEST_F(ExportacaoSagres, CadaHistoricoSoDosVinculosComSeusCadastros)
{
    // The writers alone (the critique would stop at Carla): Carla's bond has no act, so a personal
    // line and no functional one; Davi's person names no municipality, so a functional line and no
    // personal one. The reason of inactivation is Davi's register's number, blank for none.
    entidade(tx);
    pessoa(tx, {3, "CARLA SOUZA", "11144477735", 1, "001"});
    pessoa(tx, {4, "DAVI COSTA", "52998224725", 1, "001"});
    linha(tx, 3, 1, 1, "800.00");
    linha(tx, 4, 1, 1, "900.00");
    exec(tx, "update VINCULOS_FUNCIONARIO set TP_ATOPESSOALPI = null where MATRICULA = '0000003'");
    exec(tx, "update FUNCIONARIO set COD_IBGE = '9999999' where MATRICULA = 4");
    exec(tx, "update VINCULOS_FUNCIONARIO set TP_INATIVACAO = 1 where MATRICULA = '0000004'");
    tx.commitRetaining();
    const sp::Parametros p = parametros(QStringLiteral("PI"));
    ASSERT_TRUE(QDir().mkpath(p.pasta()));
    textfile::Output saida;
    Andamento a;
    for (const data::EscritorExportacao& w : sp::escritores(ctx(), p))
        w.escrever(saida, a);
    saida.commit();
    QStringList pessoal, funcional;
    for (const QString& l : linhas(p.prefixo() + "historicoPessoal.txt"))
        pessoal << l.mid(6, 15).right(7);
    for (const QString& l : linhas(p.prefixo() + "historicofuncional.txt"))
        funcional << l.mid(6, 15).right(7) + " " + l.mid(67, 1);
    EXPECT_EQ(pessoal, QStringList({"0000001", "0000002", "0000003"}));
    EXPECT_EQ(funcional, QStringList({"0000001  ", "0000002  ", "0000004 3"}));
    EXPECT_EQ(contar("TCE_PI_HISTORICO_PESSOAL"), 3);
    EXPECT_EQ(contar("TCE_PI_HISTORICO_FUNCIONAL"), 3);
}

TEST_F(ExportacaoSagres, ItensPorCpfEMatriculaComLinhasSemVinculo)
{
    entidade(tx);
    // Carla's CPF sorts first; rows of registration 0000009 (no bond) belong to Ana's person: the
    // items file takes them after Ana's own registration, the pay summary has no line for them.
    pessoa(tx, {3, "CARLA SOUZA", "11144477735", 2, "001"});
    linha(tx, 3, 2, 1, "800.00");
    exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
             "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
             "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) values (null, '2024-05-31', "
             "'2024', '05', 'maria', 1, '0000009', 3, 'SB', 'P', 'M', 'S', 1, 0, 77, 'C', 'N', 'N', '1', 1, 1, 1, 1, 1, 0, 12, 1)");
    tx.commitRetaining();
    ASSERT_EQ(rodar(parametros("PI")).resultado, ResultadoExportacao::Gerada) << mensagens.textos.join("|").toStdString();
    const QString pasta = root.filePath(QStringLiteral("SagrePI/123456/123456052024"));
    QStringList chaves;
    for (const QString& l : linhas(pasta + "VantagemDesconto.txt"))
        chaves << l.mid(29, 11) + " " + l.mid(6, 15).right(7) + " " + l.mid(47, 6) + " " + l.mid(53, 16);
    // Within a person and registration: discounts ("D") before credits, then by the event's code.
    EXPECT_EQ(chaves, QStringList({"11144477735 0000003 001001 0000000000800,00",
                                   "12345678909 0000001 002001 0000000000135,80",
                                   "12345678909 0000001 001001 0000000001234,50",
                                   "12345678909 0000001 001002 0000000000100,00",
                                   "12345678909 0000009 001002 0000000000077,00",
                                   "98765432100 0000002 002001 0000000000220,00",
                                   "98765432100 0000002 001001 0000000002000,00"}));
    QStringList folha;
    for (const QString& l : linhas(pasta + "FolhaPagamento.txt"))
        folha << l.mid(6, 15).right(7);
    EXPECT_EQ(folha, QStringList({"0000001", "0000002", "0000003"}));
}

TEST_F(ExportacaoSagres, PortaoECriticaNaoGravamNada)
{
    entidade(tx);
    exec(tx, "delete from FP_GERADA");
    tx.commitRetaining();
    EXPECT_EQ(rodar(parametros("PI")).resultado, ResultadoExportacao::Recusada);
    EXPECT_EQ(mensagens.textos, QStringList{sp::kNaoFechada});

    fechar(tx);
    exec(tx, "update CARGOS set ESCOLARIDADE = null, CARGA_HORARIA = '0'");
    tx.commitRetaining();
    const data::SaidaExportacao s = rodar(parametros("PI"));
    EXPECT_EQ(s.resultado, ResultadoExportacao::ComErros);
    ASSERT_EQ(mostrados.size(), 1u);
    ASSERT_EQ(s.erros.tamanho(), 2u);
    EXPECT_EQ(s.erros.linhas()[0].mensagem, "Preencha o campo Carga horária semanal.");
    EXPECT_EQ(s.erros.linhas()[1].mensagem, "Preencha o campo Escolaridade.");
    EXPECT_EQ(s.erros.linhas()[1].tipoDesc, "Erros nos Cargos :");
    EXPECT_TRUE(arquivosEm(root.filePath("SagrePI/123456")).isEmpty());
    EXPECT_EQ(contar("TCE_PI_SERVIDOR_PENSIONISTA"), 0);
}

TEST_F(ExportacaoSagres, CriticaDosAtos)
{
    entidade(tx);
    // Active, without pay rows: act "08" is accepted, "10" is not; act 6 is reported twice.
    pessoa(tx, {3, "CARLA SOUZA", "11144477735", 1, "001", 8});
    pessoa(tx, {4, "DANIEL ROCHA", "55566677720", 1, "001", 10});
    pessoa(tx, {5, "EVA SILVA", "22233344405", 1, "001", 6});
    linha(tx, 5, 1, 1, "900.00");
    tx.commitRetaining();
    const data::SaidaExportacao s = rodar(parametros("PI"));
    ASSERT_EQ(s.resultado, ResultadoExportacao::ComErros);
    QStringList achados;
    for (const data::ErroExportacao& e : s.erros.linhas())
        achados << e.chave + " | " + e.descChave + " | " + e.mensagem;
    const QString ato = "Tipo de ato pessoal Deve ser Diferente de 6,7,99 por favor atualize os dados do Sagres.";
    EXPECT_EQ(achados, QStringList({"0000004 | DANIEL ROCHA Data Admissão : 01/01/2020 | Servidor ativo porém sem valores "
                                    "na Folha por favor atualize os dados do Sagres.",
                                    "0000005 | EVA SILVA CPF : 22233344405 | " + ato,
                                    "0000005 | EVA SILVA CPF : 22233344405 | " + ato}));
}

TEST_F(ExportacaoSagres, FalhaNoQuintoArquivoNaoGravaNada)
{
    entidade(tx, "PE");
    // The court's post code has letters: the functional history cannot store it.
    exec(tx, "update CARGOS set CD_TCE = 'ABC'");
    tx.commitRetaining();
    const QString pasta = root.filePath(QStringLiteral("SagrePE/654321"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    QFile anterior(pasta + "/654321052024lotacao.txt");
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    anterior.write("ANTERIOR");
    anterior.close();

    const data::SaidaExportacao s = rodar(parametros("PE"));
    EXPECT_EQ(s.resultado, ResultadoExportacao::Falhou);
    EXPECT_TRUE(s.falha.contains("historicofuncional.txt")) << s.falha.toStdString();
    EXPECT_TRUE(s.falha.contains("Matrícula: 0000001 possui divergência entre folhas desta competência, verifique os "
                                 "dados do servidor."));
    EXPECT_EQ(mensagens.textos, QStringList{s.falha});
    EXPECT_EQ(arquivosEm(pasta), QStringList{"654321052024lotacao.txt"});
    EXPECT_EQ(ler(pasta + "/654321052024lotacao.txt"), "ANTERIOR");
    EXPECT_EQ(contar("TCE_PI_HISTORICO_PESSOAL"), 0);
    EXPECT_EQ(contar("TCE_PI_HISTORICO_FUNCIONAL"), 0);
}

TEST_F(ExportacaoSagres, CancelarNaoGravaNada)
{
    entidade(tx);
    tx.commitRetaining();
    ASSERT_EQ(rodar(parametros("PI")).resultado, ResultadoExportacao::Gerada);
    const QString pasta = root.filePath(QStringLiteral("SagrePI/123456"));
    const QByteArray antes = ler(pasta + "/123456052024historicoPessoal.txt");
    exec(tx, "update VINCULOS_FUNCIONARIO set BANCO = '237'");
    exec(tx, "delete from TCE_PI_HISTORICO_PESSOAL");
    tx.commitRetaining();

    Andamento a;
    a.cancelarEm = QStringLiteral("Gerando os Servidores");
    const data::SaidaExportacao s = rodar(parametros("PI"), a);
    EXPECT_EQ(s.resultado, ResultadoExportacao::Cancelada);
    EXPECT_TRUE(mensagens.textos.last().startsWith("Geração cancelada pelo operador."));
    EXPECT_EQ(ler(pasta + "/123456052024historicoPessoal.txt"), antes);
    EXPECT_EQ(arquivosEm(pasta).size(), 9);
    EXPECT_EQ(contar("TCE_PI_HISTORICO_PESSOAL"), 0);
}

TEST_F(ExportacaoSagres, UnidadeQueNaoEhNomeDePasta)
{
    entidade(tx, "PE");
    exec(tx, "update PARAMS_SYSTEM set COD_UG_SAGRES = '../x'");
    tx.commitRetaining();
    const data::SaidaExportacao s = rodar(parametros("PE"));
    EXPECT_EQ(s.resultado, ResultadoExportacao::Falhou);
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].contains("\"../x\""));
    EXPECT_FALSE(QDir(root.path()).exists("x"));
    EXPECT_FALSE(QDir(root.path()).exists("SagrePE"));
}

} // namespace exportacao_sagres_test
