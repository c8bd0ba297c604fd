// The return modes that write, on a throwaway database holding the small entity of the
// remittance tests (payroll 2024/05 'N', bonds 0000001 to 0000004): the PASEP FOPAG answer
// adding pay rows, the PASEP registration answer writing PIS/PASEP numbers and the
// account-opening answer writing bank data; refusals writing nothing.

#include "FileModeWatch.h"
#include "RemessaDb.h"
#include "bank/RetornoBanco.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {
namespace retorno_banco_test {

using namespace remessatest;
using bank::returns::ModoRetorno;

QString posicionar(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(largura, u' ');
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

QString fopag(const char* cpf, const char* pis, const char* indicador, const char* cents)
{
    return posicionar(150, {{1, QStringLiteral("1")},
                            {23, QString::fromLatin1(cpf)},
                            {34, QString::fromLatin1(pis)},
                            {86, QString::fromLatin1(indicador)},
                            {107, QString::fromLatin1(cents)}});
}

QString inscricao(const char* nome, const char* cpf, const char* pis, const char* ocorrencia)
{
    return posicionar(130, {{1, QStringLiteral("25")},
                            {18, QString::fromLatin1(nome)},
                            {68, QString::fromLatin1(cpf)},
                            {79, QString::fromLatin1(pis)},
                            {90, QString::fromLatin1(ocorrencia)},
                            {94, QStringLiteral("INSCRICAO EFETUADA")}});
}

QString abertura(const char* nome, const char* matricula, const char* agencia, const char* conta, const char* dv)
{
    return posicionar(140, {{28, QString::fromLatin1(nome)},
                            {88, QString::fromLatin1(matricula)},
                            {105, QString::fromLatin1(agencia)},
                            {113, QString::fromLatin1(conta)},
                            {124, QString::fromLatin1(dv)},
                            {125, QStringLiteral("000001000")}});
}

class RetornoBanco : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Mensagens mensagens;
    QStringList perguntas;
    bool resposta = false;
    QStringList pedidos;
    bool concede = true;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        folha(tx);
        exec(tx, "UPDATE FUNCIONARIO SET PIS_PASEP = '10000000002' WHERE MATRICULA = 2");
        tx.commitRetaining();
    }

    bank::AmbienteRetorno ambiente()
    {
        bank::AmbienteRetorno a;
        a.tx = &tx;
        a.mensagens = &mensagens;
        a.usuario = QStringLiteral("maria");
        a.raiz = dir.path();
        a.checarpermissoes = [this](const QString& c, const QString& d) {
            pedidos << c + u':' + d;
            return concede;
        };
        a.perguntar = [this](const QString& t) {
            perguntas << t;
            return resposta;
        };
        a.hoje = [] { return QDate(2024, 6, 3); };
        return a;
    }

    QString gravar(const QStringList& linhas)
    {
        const QString caminho = dir.filePath(QStringLiteral("retorno.txt"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }

    std::optional<bank::ListagemRetorno> rodar(ModoRetorno modo, const QStringList& linhas, bool ativos = false,
                                               const char* evento = "3")
    {
        bank::PedidoRetorno p;
        p.modo = modo;
        p.arquivo = gravar(linhas);
        p.evento = QString::fromLatin1(evento);
        p.nomeEvento = QStringLiteral("EVENTO 3");
        p.somenteAtivos = ativos;
        return bank::executarRetorno(ambiente(), p);
    }

    // What another attachment sees: only what was committed.
    db::Value committed(const QString& sql)
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(p);
        db::Transaction t(outra);
        return db::scalar(t, sql);
    }

    qint64 linhasPasep() { return committed(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE TIPOFOLHA = 'P'")).toInt(); }

    void linhaPasepAntiga()
    {
        exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                 "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
                 "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) values "
                 "(null, '2024-05-31', '2024', '05', 'ana', 3, '0000003', 3, 'PD', 'P', 'M', 'S', 1, 0, 77, 'C', 'P', "
                 "'N', '1', 2, 2, 2, 1, 1, 0, 1, 1)");
        tx.commitRetaining();
    }
};

} // namespace retorno_banco_test
} // namespace

using namespace retorno_banco_test;

TEST_F(RetornoBanco, PasepFopagFindsBondsByCpfOrPisAndAddsPasepRows)
{
    // A fifth person whose bond has no normal pay row of 2024/05.
    pessoa(tx, Pessoa{5, "EVA FORA", "55555555555", "RUA E", "1", "", "CENTRO", "60000000", 1, "11110", "000000222220", "1"});
    exec(tx, "UPDATE FUNCIONARIO SET PIS_PASEP = '50000000005' WHERE MATRICULA = 5");
    tx.commitRetaining();
    const QStringList arquivo = {
        fopag("00000000000", "00000000000", " ", "00000000000"), // header: no indicator
        fopag("11111111111", "99999999999", "1", "00000012345"), // ANA by CPF
        fopag("00000000099", "10000000002", "1", "00000010000"), // BRUNO by PIS
        fopag("33333333333", "00000000000", "0", "00000099999"), // CARLA rejected, zeros in 34-44
        fopag("50000000005", "00000000000", "1", "00000005000"), // EVA: outside the payroll with the filter
        fopag("77777777777", "00000000000", "1", "00000000100"), // nobody
        fopag("44444444444", "00000000000", "2", "00000000100"), // indicator 2: skipped
    };
    const auto l = rodar(ModoRetorno::PasepFopag, arquivo, true);
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(l->linhas.size(), 7);
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("0000001 ANA MARIA                                  123,45      Acatado    "));
    EXPECT_EQ(l->linhas.at(1), QStringLiteral("0000002 BRUNO LIMA                     10000000002 100,00      Acatado    "));
    EXPECT_EQ(l->linhas.at(2), QStringLiteral("0000003 CARLA SOUZA                                0,00        Rejeitado  "));
    EXPECT_EQ(l->linhas.at(3), QStringLiteral("0000005 EVA FORA                       50000000005 50,00       Acatado/Fora de folha"));
    EXPECT_EQ(l->linhas.at(4), QStringLiteral("-       Servidor não encontrado        77777777777 1,00        Acatado"));
    EXPECT_EQ(l->linhas.at(5), QStringLiteral("Total do Arquivo   : 274,45"));
    EXPECT_EQ(l->linhas.at(6), QStringLiteral("Total do Importado : 223,45"));
    // The event has normal pay rows of the competence: asked, answered No.
    EXPECT_EQ(perguntas.size(), 1);

    db::Query q(tx, QStringLiteral("SELECT MATRICULA, CD_PROVENTO, VL_TOTAL_PRO, BASE_CALCULO, TIPOPROV, ACAO, TIPODECIMO, "
                                   "ANO_REF, MES_REF, USUARIO, CD_ORGAO, DAT_GERAR FROM FOLHA WHERE TIPOFOLHA = 'P' "
                                   "ORDER BY MATRICULA"));
    q.execute();
    QStringList linhas;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < 12; ++i)
            c << q.value(i).toString();
        linhas << c.join(u'|');
    }
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("0000001|3|123.45|123.45|P|C|N|2024|05|maria|1|2024-06-03"),
                                   QStringLiteral("0000002|3|100.00|100.00|P|C|N|2024|05|maria|1|2024-06-03")}))
        << linhas.join(u'\n').toStdString();
    EXPECT_EQ(linhasPasep(), 2);
}

TEST_F(RetornoBanco, PasepFopagWithoutTheFilterFindsTheBondOutsideThePayroll)
{
    pessoa(tx, Pessoa{5, "EVA FORA", "55555555555", "RUA E", "1", "", "CENTRO", "60000000", 1, "11110", "000000222220", "1"});
    tx.commitRetaining();
    const auto l = rodar(ModoRetorno::PasepFopag, {fopag("55555555555", "00000000000", "1", "00000005000")});
    ASSERT_TRUE(l.has_value());
    EXPECT_TRUE(l->linhas.at(0).startsWith(QStringLiteral("0000005 EVA FORA")));
    EXPECT_EQ(linhasPasep(), 1);
}

TEST_F(RetornoBanco, PasepFopagExistingRowsAreDeletedOnlyOnYes)
{
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim);
        exec(tx, "DELETE FROM FOLHA WHERE TIPOFOLHA = 'P'");
        linhaPasepAntiga();
        perguntas.clear();
        resposta = sim;
        ASSERT_TRUE(rodar(ModoRetorno::PasepFopag, {fopag("11111111111", "00000000000", "1", "00000001000")}));
        ASSERT_EQ(perguntas.size(), 1);
        EXPECT_EQ(perguntas.at(0), QStringLiteral("Já existe(m) registro(s) do evento EVENTO 3\r                    "
                                                  "cadastrado(s) para essa competência\r                            "
                                                  "          Deseja Excluí-los ?"));
        EXPECT_EQ(linhasPasep(), sim ? 1 : 2);
        EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE TIPOFOLHA = 'P' AND MATRICULA = '0000003'"))
                      .toInt(),
                  sim ? 0 : 1);
    }
}

TEST_F(RetornoBanco, PasepFopagRefusalsWriteNothingAndKeepTheOldRows)
{
    linhaPasepAntiga();
    resposta = true;
    const QStringList bom = {fopag("11111111111", "00000000000", "1", "00000001000")};
    QStringList ruim = bom;
    ruim << bom << bom << bom << fopag("22222222222", "00000000000", "1", "0000000A000");
    struct Caso
    {
        const char* nome;
        QStringList arquivo;
        const char* evento;
        bool fechar;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"sem evento", bom, "", false, "Selecione um evento"},
        {"evento inexistente", bom, "999", false, "Nenhum evento encontrado com esse código"},
        {"evento não numérico", bom, "3 or 1=1", false, "Nenhum evento encontrado com esse código"},
        {"desconto", bom, "2", false, "O evento selecionado deve ser um provento"},
        {"valor inválido na linha 5", ruim, "3", false, "Linha 5: valor (posições 107 a 117)"},
        {"folha P fechada", bom, "3", true, "Esta folha já está fechada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.textos.clear();
        if (c.fechar) {
            exec(tx, "insert into FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) values ('2024', '05', 'P', "
                     "null, 'FECHADA')");
            tx.commitRetaining();
        }
        EXPECT_FALSE(rodar(ModoRetorno::PasepFopag, c.arquivo, false, c.evento).has_value());
        ASSERT_EQ(mensagens.textos.size(), 1);
        EXPECT_TRUE(mensagens.textos.at(0).contains(QString::fromUtf8(c.mensagem))) << mensagens.textos.at(0).toStdString();
        EXPECT_EQ(linhasPasep(), 1);
    }
    EXPECT_TRUE(perguntas.isEmpty());
}

TEST_F(RetornoBanco, PasepWritesTheNumberToEveryPersonOfTheCpfOnlyForItsTwoOccurrences)
{
    const QStringList arquivo = {posicionar(130, {{1, QStringLiteral("01HEADER")}}),
                                 inscricao("ANA MARIA", "11111111111", "12345678901", "0405"),
                                 inscricao("BRUNO LIMA", "22222222222", "22222222220", "0101"),
                                 inscricao("CARLA SOUZA", "33333333333", "33333333330", "0207"),
                                 inscricao("NINGUEM", "99999999999", "99999999990", "0405")};
    const auto l = rodar(ModoRetorno::Pasep, arquivo);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("U0000012:EDITAR")});
    ASSERT_EQ(l->linhas.size(), 4);
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("ANA MARIA                      11111111111 12345678901 0405 INSCRICAO EFETUADA            "));
    EXPECT_EQ(committed(QStringLiteral("SELECT LIST(COALESCE(PIS_PASEP, '-'), ',') FROM (SELECT PIS_PASEP FROM FUNCIONARIO "
                                       "ORDER BY MATRICULA)"))
                  .toString(),
              QStringLiteral("12345678901,10000000002,33333333330,-"));
}

TEST_F(RetornoBanco, PasepReadOnlyOperatorChangesNothing)
{
    concede = false;
    EXPECT_FALSE(rodar(ModoRetorno::Pasep, {inscricao("ANA MARIA", "11111111111", "12345678901", "0405")}).has_value());
    EXPECT_TRUE(committed(QStringLiteral("SELECT PIS_PASEP FROM FUNCIONARIO WHERE MATRICULA = 1")).isNull());
}

TEST_F(RetornoBanco, PasepFailedSaveIsLoggedWithoutThePersonsData)
{
    // Another operator holds ANA's row: her update fails, CARLA's goes through.
    db::ConnectParams p;
    p.database = tdb.mainPath();
    db::Attachment outra = db::Attachment::attach(p);
    db::Transaction bloqueio(outra);
    bloqueio.execute(QStringLiteral("UPDATE FUNCIONARIO SET NOME = NOME WHERE MATRICULA = 1"));
    // The log is its owner's only from its creation, whatever the umask.
    FileModeWatch watch(dir.path());
    ASSERT_TRUE(watch.ok());
    const mode_t umaskAnterior = ::umask(022);
    const auto l = rodar(ModoRetorno::Pasep, {inscricao("ANA MARIA", "11111111111", "12345678901", "0405"),
                                              inscricao("CARLA SOUZA", "33333333333", "33333333330", "0207")});
    ::umask(umaskAnterior);
    bloqueio.rollback();
    const FileModeWatch::Seen seen = watch.read();
    EXPECT_FALSE(seen.created.isEmpty());
    EXPECT_TRUE(seen.changed.isEmpty()) << seen.changed.join(u',').toStdString();
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(dir.path()).filePath(bank::nomeLogPasep(QDate(2024, 6, 3)))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(l.has_value());
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_EQ(mensagens.textos.at(0), QStringLiteral("Não foi possível salvar o registro.\rFavor entrar em contato com a "
                                                     "Dodid!\rIdentificação:log0306AA00.tbq"));
    const QString log = QString::fromUtf8(ler(QDir(dir.path()).filePath(bank::nomeLogPasep(QDate(2024, 6, 3)))));
    EXPECT_TRUE(log.contains(QStringLiteral("UPDATE FUNCIONARIO SET PIS_PASEP")));
    EXPECT_TRUE(log.contains(QStringLiteral("Funcionário: 1")));
    for (const char* dado : {"11111111111", "12345678901", "ANA"})
        EXPECT_FALSE(log.contains(QString::fromLatin1(dado))) << dado;
    EXPECT_TRUE(committed(QStringLiteral("SELECT PIS_PASEP FROM FUNCIONARIO WHERE MATRICULA = 1")).isNull());
    EXPECT_EQ(committed(QStringLiteral("SELECT PIS_PASEP FROM FUNCIONARIO WHERE MATRICULA = 3")).toString(),
              QStringLiteral("33333333330"));
}

TEST_F(RetornoBanco, AberturaWritesBankDataOnlyToTheBondOfThatRegistration)
{
    const QStringList arquivo = {
        abertura("ANA MARIA", "0000001", "98765", "00000123456", "7"),
        abertura("BRUNO LIMA", "0000002", "98765", "00000000000", "0"), // no account opened
        abertura("CARLA POR PESSOA", "3      ", "98765", "00000333333", "3"), // person number only
        abertura("SEM NUMERO", "ABC    ", "98765", "00000444444", "4"), // no bond, no number
        posicionar(140, {{1, QStringLiteral("TRAILER")}}),
    };
    const auto l = rodar(ModoRetorno::Abertura, arquivo);
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("U000010S:EDITAR")});
    ASSERT_GE(l->linhas.size(), 3);
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("0000001 ANA MARIA                       000001234567  000      001      000     "))
        << l->linhas.at(0).toStdString();
    EXPECT_TRUE(l->linhas.at(1).startsWith(QStringLiteral("0000002 BRUNO LIMA")));
    EXPECT_TRUE(l->linhas.at(2).startsWith(QStringLiteral("3       CARLA POR PESSOA")));
    EXPECT_EQ(l->linhas.at(3), QString());
    EXPECT_EQ(l->linhas.at(4), QStringLiteral("Ocorrências Cliente:"));
    EXPECT_EQ(l->linhas.constLast(), QStringLiteral("   008-não atende ao credit scoring"));
    EXPECT_EQ(committed(QStringLiteral("SELECT LIST(BANCO || '/' || AGENCIA || '/' || CONTA, ',') FROM (SELECT BANCO, "
                                       "AGENCIA, CONTA FROM VINCULOS_FUNCIONARIO ORDER BY MATRICULA)"))
                  .toString(),
              QStringLiteral("001/98765/000001234567,001/43215/000000987654,001/12345/000000111112,001/43215/000000000000"));
}

TEST_F(RetornoBanco, AberturaReadOnlyOperatorChangesNothing)
{
    exec(tx, "UPDATE VINCULOS_FUNCIONARIO SET BANCO = '104' WHERE MATRICULA = '0000001'");
    tx.commitRetaining();
    concede = false;
    EXPECT_FALSE(rodar(ModoRetorno::Abertura, {abertura("ANA MARIA", "0000001", "98765", "00000123456", "7")}).has_value());
    EXPECT_EQ(committed(QStringLiteral("SELECT BANCO || AGENCIA || CONTA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = "
                                       "'0000001'"))
                  .toString(),
              QStringLiteral("10411110000000222220"));
}

TEST_F(RetornoBanco, AMissingOrUnnamedFileIsAnnounced)
{
    bank::PedidoRetorno p;
    p.modo = ModoRetorno::PagamentoBB;
    EXPECT_FALSE(bank::executarRetorno(ambiente(), p));
    p.arquivo = dir.filePath(QStringLiteral("nao-existe.ret"));
    EXPECT_FALSE(bank::executarRetorno(ambiente(), p));
    EXPECT_EQ(mensagens.textos, (QStringList{QStringLiteral("Informe o caminho do arquivo."),
                                             QStringLiteral("Arquivo Inexistente.")}));
}
