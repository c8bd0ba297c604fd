// The return modes that import deductions (consignments of Banco do Brasil, Caixa and Cruzeiro
// do Sul, the ABC card and ABS dental-plan files, an event in a ";" file) and the answer file
// for the bank, on a throwaway database holding the small entity of the remittance tests
// (payroll 2024/05 'N', bonds 0000001 to 0000004) plus a deduction event 5 and a fifth person
// without pay rows.

#include "Printers.h"
#include "RemessaDb.h"
#include "bank/RespostaConsignacao.h"
#include "bank/RetornoDescontos.h"
#include "bank/returns/LeituraDescontos.h"
#include "DescontosInvariantes.h"

#include <QDir>
#include <QFileInfo>

namespace {
namespace retorno_descontos_test {

using namespace remessatest;
using bank::returns::ModoRetorno;

QString posicionar(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(largura, u' ');
    for (const auto& [pos, texto] : campos)
        l.replace(pos - 1, texto.size(), texto);
    return l;
}

QString bb(const char* nome, const char* cpf, const char* cents)
{
    return posicionar(240, {{1, QStringLiteral("0010001")},
                            {8, QStringLiteral("3")},
                            {16, QString::fromLatin1(nome)},
                            {52, QString::fromLatin1(cpf)},
                            {106, QStringLiteral("0306")},
                            {144, QString::fromLatin1(cents)}});
}

QString cef(const char* matricula, const char* nome, const char* cents, const char* cpf)
{
    return posicionar(150, {{1, QStringLiteral("2")},
                            {17, QStringLiteral("012")},
                            {41, QStringLiteral(" 1")},
                            {43, QString::fromLatin1(matricula)},
                            {55, QString::fromLatin1(nome)},
                            {90, QString::fromLatin1(cents)},
                            {128, QString::fromLatin1(cpf)}});
}

class RetornoDescontos : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Mensagens mensagens;
    QStringList perguntas;
    bool resposta = true;
    std::vector<std::tuple<QString, QString, QString>> comparacao;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        folha(tx);
        exec(tx, "insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                 "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, "
                 "CLASSIFICACAO, ORDEM) values (5, 'EMPRESTIMO', '-', 'N', 'V', 'N', 'N', 'N', 'S', 'S', 'S', 'S', 'EC', "
                 "'S', 'N', 'N', 'S', 'N', 'O', '005')");
        pessoa(tx, Pessoa{5, "EVA SEM FOLHA", "55555555555", "RUA E", "1", "", "CENTRO", "60000000", 2, "11110",
                          "000000222220", "1"});
        tx.commitRetaining();
    }

    bank::AmbienteRetorno ambiente()
    {
        bank::AmbienteRetorno a;
        a.tx = &tx;
        a.mensagens = &mensagens;
        a.usuario = QStringLiteral("maria");
        a.raiz = dir.path();
        a.perguntar = [this](const QString& t) {
            perguntas << t;
            return resposta;
        };
        a.hoje = [] { return QDate(2024, 6, 3); };
        a.comparacao = [this](const QString& n, const QString& c, sys::Currency v) {
            comparacao.emplace_back(n, c, bank::valorListagem(v));
        };
        return a;
    }

    QString gravar(const QStringList& linhas, const char* nome = "arquivo.txt")
    {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhas.join(QStringLiteral("\r\n")).toLatin1());
        return caminho;
    }

    std::optional<bank::ListagemRetorno> rodar(ModoRetorno modo, const QStringList& linhas, bool margem = false,
                                               const char* evento = "5")
    {
        bank::PedidoRetorno p;
        p.modo = modo;
        p.arquivo = gravar(linhas);
        p.evento = QString::fromLatin1(evento);
        p.nomeEvento = QStringLiteral("EMPRESTIMO");
        p.criticarMargem = margem;
        return bank::executarRetorno(ambiente(), p);
    }

    // What another attachment sees: only what was committed.
    QStringList committed(const QString& sql)
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(p);
        db::Transaction t(outra);
        db::Query q(t, sql);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < int(q.columns().size()); ++i)
                c << q.value(i).toString();
            r << c.join(u'|');
        }
        return r;
    }

    QStringList folhaEvento()
    {
        return committed(QStringLiteral("SELECT MATRICULA, VL_TOTAL_DSP, COALESCE(VL_TOTAL_PRO, 'nulo'), BASE_CALCULO, "
                                        "TIPOPROV, TIPOFOLHA, TIPODECIMO, COALESCE(REF, 'nulo'), CD_ORGAO, USUARIO "
                                        "FROM FOLHA WHERE CD_PROVENTO = 5 ORDER BY CODIGO"));
    }
    QStringList retornoMargem()
    {
        return committed(QStringLiteral("SELECT CPF, STATUS, MOTIVO, COMPETENCIA, VALOR, MATRICULA, PROVENTO, NOME, "
                                        "ORGAO, CD_FUNCIONA, COALESCE(ID_FOLHA, -1), CHAR_LENGTH(LINHA) FROM "
                                        "RETORNO_MARGEM ORDER BY ID"));
    }
    QString primeiraLinha(const char* matricula)
    {
        return committed(QStringLiteral("SELECT MIN(CODIGO) FROM FOLHA WHERE MATRICULA = '%1'").arg(QLatin1String(matricula)))
            .value(0);
    }
};

// Header, BRUNO, CARLA twice (the second over the margin left by the first), EVA without pay
// rows, an unknown CPF, ANA whose net is zero, trailer.
QStringList arquivoBB()
{
    return {posicionar(240, {{1, QStringLiteral("0010000")}, {8, QStringLiteral("0")}}),
            bb("BRUNO LIMA", "22222222222", "000050000"),
            bb("CARLA SOUZA", "33333333333", "000040000"),
            bb("CARLA SOUZA", "33333333333", "000035000"),
            bb("EVA SEM FOLHA", "55555555555", "000010000"),
            bb("NINGUEM", "99999999999", "000005000"),
            bb("ANA MARIA", "11111111111", "000000100"),
            posicionar(240, {{1, QStringLiteral("0019999")}, {8, QStringLiteral("5")}})};
}


TEST_F(RetornoDescontos, BancoDoBrasilImportsMatchedLinesCriticisesTheMarginAndListsTheRest)
{
    const auto l = rodar(ModoRetorno::ConsigBB, arquivoBB(), true);
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(l->relatorio, QStringLiteral("RELATÓRIO  : RESUMO DA IMPORTAÇÃO DOS DADOS DO EMPRÉSTIMO CONSIGNADO BB"));
    const QStringList esperado = {
        QStringLiteral("0000002 BRUNO LIMA                     22222222222 03/6      500,00 Importado      "),
        QStringLiteral("0000003 CARLA SOUZA                    33333333333 03/6      400,00 Importado      "),
        // 30% of 1.500,75 less the 400,00 just imported is 330,22: under 350,00.
        QStringLiteral("0000003 CARLA SOUZA                    33333333333 03/6      350,00 Margem inferior a 30%"),
        QStringLiteral("0000005-EVA SEM FOLHA                  55555555555 03/6      100,00 Não Importado  "),
        QStringLiteral("--------Funcionário não encontrado     99999999999 03/6       50,00 Não Importado  "),
        QStringLiteral("0000001 ANA MARIA                      11111111111 03/6        1,00 Margem inferior a 30%"),
        QStringLiteral("Total do Arquivo   : 1.401,00"),
        QStringLiteral("Total do Importado : 1.251,00"),
    };
    EXPECT_EQ(l->linhas, esperado) << l->linhas.join(u'\n').toStdString();
    EXPECT_TRUE(perguntas.isEmpty());

    EXPECT_EQ(folhaEvento(), (QStringList{QStringLiteral("0000002|500.00|nulo|500.00|D|N|N|03/6|1|maria"),
                                          QStringLiteral("0000003|400.00|nulo|400.00|D|N|N|03/6|2|maria"),
                                          QStringLiteral("0000003|350.00|nulo|350.00|D|N|N|03/6|2|maria"),
                                          QStringLiteral("0000001|1.00|nulo|1.00|D|N|N|03/6|1|maria")}))
        << folhaEvento().join(u'\n').toStdString();
    const QString nome31 = QStringLiteral("%1").arg(QStringLiteral("BRUNO LIMA"), -31);
    const QStringList rm = retornoMargem();
    ASSERT_EQ(rm.size(), 5) << rm.join(u'\n').toStdString();
    EXPECT_EQ(rm.at(0), QStringLiteral("22222222222|S|H0|202405|500.00|0000002|5|") + nome31 + QStringLiteral("|1|2|")
                            + primeiraLinha("0000002") + QStringLiteral("|230"));
    EXPECT_TRUE(rm.at(3).startsWith(QStringLiteral("55555555555|N|H8|202405|100.00|0000005|5|EVA SEM FOLHA")));
    EXPECT_TRUE(rm.at(3).endsWith(QStringLiteral("|2|5|-1|230")));

    // The not-imported list, Windows-1252, replaced by every run, readable by its owner only.
    const QString temp = dir.filePath(QStringLiteral("bin/temp.txt"));
    EXPECT_EQ(QString::fromLatin1(ler(temp)), esperado.at(3) + QStringLiteral("\r\n") + esperado.at(4)
                                                  + QStringLiteral("\r\nTotal não Importado : 150,00\r\n"));
    EXPECT_EQ(QFileInfo(temp).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // The comparison rows: one per detail, and one more for each line over the margin.
    ASSERT_EQ(comparacao.size(), 8u);
    EXPECT_EQ(comparacao.at(3), std::make_tuple(QStringLiteral("Margem inferior a 30%"), QStringLiteral("33333333333"),
                                                QStringLiteral("350,00")));
    EXPECT_EQ(comparacao.at(5), std::make_tuple(QStringLiteral("Funcionário não encontrado"),
                                                QStringLiteral("99999999999"), QStringLiteral("50,00")));
}

TEST_F(RetornoDescontos, ASecondRunAnsweredYesEqualsOneRunAndNoKeepsTheOldRows)
{
    ASSERT_TRUE(rodar(ModoRetorno::ConsigBB, arquivoBB()));
    const QStringList folha1 = folhaEvento();
    const QStringList rm1 = retornoMargem();
    // The event's row of the thirteenth payroll is not the normal payroll's to replace.
    exec(tx, "UPDATE FOLHA SET TIPOFOLHA = 'D' WHERE CD_PROVENTO = 5 AND MATRICULA = '0000001'");
    tx.commitRetaining();

    resposta = true;
    ASSERT_TRUE(rodar(ModoRetorno::ConsigBB, arquivoBB()));
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_EQ(perguntas.at(0), QStringLiteral("Já existe(m) registro(s) do evento EMPRESTIMO\r                    "
                                              "cadastrado(s) para essa competência\r                            "
                                              "          Deseja Excluí-los ?"));
    EXPECT_EQ(folhaEvento().size(), folha1.size() + 1);
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM FOLHA WHERE CD_PROVENTO = 5 AND TIPOFOLHA = 'D'")).value(0),
              QStringLiteral("1"));
    EXPECT_EQ(retornoMargem().size(), rm1.size());

    resposta = false;
    ASSERT_TRUE(rodar(ModoRetorno::ConsigBB, arquivoBB()));
    EXPECT_EQ(folhaEvento().size(), 2 * folha1.size() + 1);
    EXPECT_EQ(retornoMargem().size(), rm1.size());
}

TEST_F(RetornoDescontos, RefusalsChangeNothing)
{
    ASSERT_TRUE(rodar(ModoRetorno::ConsigBB, arquivoBB()));
    const QStringList folha1 = folhaEvento();
    const QStringList rm1 = retornoMargem();
    const QByteArray temp1 = ler(dir.filePath(QStringLiteral("bin/temp.txt")));
    QStringList ruim = arquivoBB();
    ruim[6] = bb("ANA MARIA", "11111111111", "0000001X0"); // line 7
    QStringList curta = arquivoBB();
    curta[2] = curta[2].left(150);
    struct Caso
    {
        const char* nome;
        ModoRetorno modo;
        QStringList arquivo;
        const char* evento;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"sem evento", ModoRetorno::ConsigBB, arquivoBB(), " ", "Selecione um evento"},
        {"evento inexistente", ModoRetorno::ConsigCEF, arquivoBB(), "77", "Nenhum evento encontrado com esse código"},
        {"texto no lugar do código", ModoRetorno::ImportaEveCsv, arquivoBB(), "5 or 1=1",
         "Nenhum evento encontrado com esse código"},
        // The partners' modes check the event too: another partner's earning is refused.
        {"provento no ABC", ModoRetorno::ComVoce, arquivoBB(), "1", "O evento selecionado deve ser um desconto"},
        {"provento no ABS", ModoRetorno::DescAbs, arquivoBB(), "3", "O evento selecionado deve ser um desconto"},
        {"valor inválido", ModoRetorno::ConsigBB, ruim, "5", "Linha 7: valor inválido"},
        {"linha curta", ModoRetorno::ConsigBB, curta, "5", "Linha 3: linha curta"},
        {"campos de menos", ModoRetorno::ConsigCruzSul, {QStringLiteral("A;1;2;3,00"), QStringLiteral("X;1")}, "5",
         "Linha 2: a linha tem 2 campo(s)"},
        // Seventeen digits of cents that the money type cannot hold, and a sum that leaves its range.
        {"17 noves da Caixa", ModoRetorno::ConsigCEF,
         {QStringLiteral("1REMESSA"), cef("0000002", "BRUNO LIMA", "99999999999999999", "22222222222   "),
          QStringLiteral("3")},
         "5", "Linha 2: valor inválido \"99999999999999999\""},
        {"soma fora do limite", ModoRetorno::ConsigCEF,
         {QStringLiteral("1REMESSA"), cef("0000002", "BRUNO LIMA", "92233720368547758", "22222222222   "),
          cef("0000003", "CARLA", "00000000000000001", "33333333333   "), QStringLiteral("3")},
         "5", "Linha 3: valor fora do limite"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.textos.clear();
        perguntas.clear();
        EXPECT_FALSE(rodar(c.modo, c.arquivo, true, c.evento).has_value());
        ASSERT_EQ(mensagens.textos.size(), 1);
        EXPECT_TRUE(mensagens.textos.at(0).contains(QString::fromUtf8(c.mensagem))) << mensagens.textos.at(0).toStdString();
        EXPECT_TRUE(perguntas.isEmpty());
        EXPECT_EQ(folhaEvento(), folha1);
        EXPECT_EQ(retornoMargem(), rm1);
        EXPECT_EQ(ler(dir.filePath(QStringLiteral("bin/temp.txt"))), temp1);
    }

    // A closed normal payroll takes no rows.
    mensagens.textos.clear();
    exec(tx, "insert into FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) values ('2024', '05', 'N', null, "
             "'FECHADA')");
    tx.commitRetaining();
    EXPECT_FALSE(rodar(ModoRetorno::ConsigBB, arquivoBB()).has_value());
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Esta folha já está fechada.")});
    EXPECT_EQ(folhaEvento(), folha1);
}

TEST_F(RetornoDescontos, CaixaMatchesActiveBondsByCpfOrRegistrationAndKeepsOtherEventsRows)
{
    exec(tx, "INSERT INTO RETORNO_MARGEM (ID, CPF, COMPETENCIA, VALOR, PROVENTO, STATUS) VALUES (null, '11111111111', "
             "'202405', 10, 2, 'S')");
    exec(tx, "UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000004'");
    tx.commitRetaining();
    const QStringList arquivo = {
        QStringLiteral("1REMESSA"),
        cef("0000002", "BRUNO LIMA", "00000000000012345", "22222222222   "),
        cef("0000003", "CARLA PELA MATRICULA", "00000000000010000", "00000000000000"), // CPF differs
        cef("0000099", "DANIEL INATIVO", "00000000000001000", "44444444444   "),
        QStringLiteral("3"),
    };
    const auto l = rodar(ModoRetorno::ConsigCEF, arquivo);
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    ASSERT_EQ(l->linhas.size(), 5);
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("0000002 BRUNO LIMA                         22222222222   001/012      "
                                              "123,45 Importado      "));
    EXPECT_TRUE(l->linhas.at(1).startsWith(QStringLiteral("0000003 CARLA PELA MATRICULA")));
    EXPECT_TRUE(l->linhas.at(2).startsWith(QStringLiteral("0000004-DANIEL INATIVO")));
    EXPECT_TRUE(l->linhas.at(2).contains(QStringLiteral("Não Importado")));
    const QStringList rm = retornoMargem();
    ASSERT_EQ(rm.size(), 4) << rm.join(u'\n').toStdString();
    EXPECT_TRUE(rm.at(0).startsWith(QStringLiteral("11111111111|S||202405|10.00||2|"))) << rm.at(0).toStdString();
    EXPECT_TRUE(rm.at(1).endsWith(QStringLiteral("|1|2|-1|150")));
    EXPECT_TRUE(rm.at(3).startsWith(QStringLiteral("44444444444|N|H8|202405|10.00|0000004|5|")));
    EXPECT_EQ(folhaEvento().value(0), QStringLiteral("0000002|123.45|nulo|123.45|D|N|N|001/012|1|maria"));
}

TEST_F(RetornoDescontos, SemicolonModesMatchTheirFields)
{
    // Cruzeiro do Sul: CPF and registration must name the same bond.
    auto l = rodar(ModoRetorno::ConsigCruzSul, {QStringLiteral("\"BRUNO LIMA\";22222222222;2;10,50"),
                                                QStringLiteral("\"BRUNO TROCADO\";22222222222;3;7,00")});
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("0000002 BRUNO LIMA                     22222222222        10,50 Importado      "));
    EXPECT_EQ(l->linhas.at(1), QStringLiteral("--------BRUNO TROCADO                  22222222222         7,00 Não Importado  "));
    EXPECT_TRUE(retornoMargem().isEmpty());

    // The event file: the registration's digits; no CPF or reference column; its own title.
    resposta = true;
    l = rodar(ModoRetorno::ImportaEveCsv, {QStringLiteral("0.000.003-x;\"CARLA SOUZA\";;1234,56"),
                                           QStringLiteral("5;\"EVA SEM FOLHA\";x;2,00")});
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(l->relatorio, QStringLiteral("RELATÓRIO  : RESUMO DA IMPORTAÇÃO DE EVENTO DE ARQUIVO CSV"));
    EXPECT_NE(l->cabecalho, l->cabecalhoContinuacao);
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("0000003 CARLA SOUZA                       1.234,56 Importado      "));
    EXPECT_EQ(l->linhas.at(1), QStringLiteral("--------EVA SEM FOLHA                         2,00 Não Importado  "));
    EXPECT_EQ(folhaEvento(), (QStringList{QStringLiteral("0000003|1234.56|nulo|1234.56|D|N|N|nulo|2|maria")}));
    EXPECT_EQ(perguntas.size(), 1);
}

TEST_F(RetornoDescontos, PartnerFilesMatchByCpfOrRegistration)
{
    const QString abc = posicionar(90, {{1, QStringLiteral("1")},
                                        {34, QStringLiteral("00000000000")},
                                        {52, QStringLiteral("12312312312")},
                                        {64, QStringLiteral("0000003")},
                                        {71, QStringLiteral("00000002500")}});
    const QString abcNinguem = posicionar(90, {{1, QStringLiteral("1")},
                                               {34, QStringLiteral("99999999999")},
                                               {64, QStringLiteral("0000088")},
                                               {71, QStringLiteral("00000000100")}});
    auto l = rodar(ModoRetorno::ComVoce, {QStringLiteral("0CABECALHO"), abc, abcNinguem});
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("0000003 CARLA SOUZA                    12312312312       25,00 Importado      "));
    EXPECT_EQ(l->linhas.at(1), QStringLiteral("  -     Sem Registro                   99999999999        1,00 Não Importado  "));

    const QString abs = posicionar(110, {{1, QStringLiteral("1")},
                                         {80, QStringLiteral("55555555555")},
                                         {92, QStringLiteral("0000077")},
                                         {99, QStringLiteral("   900 ")}});
    l = rodar(ModoRetorno::DescAbs, {abs});
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    // CARLA's row of the card is the event's: asked before it is replaced.
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(folhaEvento().isEmpty());
    EXPECT_EQ(l->linhas.at(0), QStringLiteral("0000005 EVA SEM FOLHA                  55555555555        9,00 Não Importado  "));
}

TEST(MontaLinhaResumo, FillingNeverCuts)
{
    EXPECT_EQ(bank::montaLinhaResumo(QStringLiteral("123456789"), u' ', QStringLiteral("N"), QStringLiteral("1"),
                                     QStringLiteral(""), sys::Currency::fromUnits(1234567), QStringLiteral("Importado")),
              QStringLiteral("123456789N                              1            1.234.567,00 Importado      "));
}

TEST(RespostaCaixaLinhas, HeaderDetailAndTrailer)
{
    const QDate dia(2024, 6, 3);
    const QString h = bank::returns::cabecalhoRespostaCaixa(QStringLiteral("01remessa 0000000000 X00000000"), dia);
    EXPECT_EQ(h, QStringLiteral("02RETORNO 0306202400 X03062024").leftJustified(150));
    const QString linha = cef("0000002", "BRUNO", "0000000000001 345", "2");
    EXPECT_EQ(bank::returns::centavosRespostaCaixa(linha), std::optional<qint64>(1345));
    const QString d = bank::returns::detalheRespostaCaixa(linha, false);
    EXPECT_EQ(d.size(), 150);
    EXPECT_EQ(d.mid(106, 2), QStringLiteral("02"));
    EXPECT_EQ(d.left(106), linha.left(106));
    EXPECT_EQ(bank::returns::rodapeRespostaCaixa(QStringLiteral("3ABC"), 7, 1234),
              QStringLiteral("3ABC").leftJustified(33) + QStringLiteral("00000000000000007") + QStringLiteral("00000000000001234")
                  + QString(83, u' '));
}

TEST_F(RetornoDescontos, AnswerFilesForTheBank)
{
    const QString pasta = dir.filePath(QStringLiteral("saida/retorno"));
    const QStringList banco = {QStringLiteral("01remessa 0000000000"), QStringLiteral("3LOTE 1"), QStringLiteral("3LOTE 2"),
                               QStringLiteral("9")};

    // Without rows: the header and the trailers with zero sums.
    bank::PedidoResposta p{ModoRetorno::ConsigCEF, gravar(banco, "remessa.txt"), pasta, QStringLiteral("5")};
    auto caminho = bank::gerarRespostaConsignacao(ambiente(), p);
    ASSERT_TRUE(caminho.has_value()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(*caminho).fileName(), QStringLiteral("CONSIG202405.txt"));
    const QString zeros = QString(34, u'0');
    EXPECT_EQ(QString::fromLatin1(ler(*caminho)),
              QStringLiteral("02RETORNO 0306202400").leftJustified(150) + QStringLiteral("\r\n")
                  + QStringLiteral("3LOTE 1").leftJustified(33) + zeros + QString(83, u' ') + QStringLiteral("\r\n")
                  + QStringLiteral("3LOTE 2").leftJustified(33) + zeros + QString(83, u' ') + QStringLiteral("\r\n"));

    // After an import, a pay row changed by hand is answered "not deducted".
    const QStringList arquivo = {cef("0000002", "BRUNO LIMA", "00000000000012345", "22222222222"),
                                 cef("0000003", "CARLA SOUZA", "00000000000010000", "33333333333")};
    ASSERT_TRUE(rodar(ModoRetorno::ConsigCEF, arquivo));
    exec(tx, "UPDATE FOLHA SET VL_TOTAL_DSP = 99 WHERE CD_PROVENTO = 5 AND MATRICULA = '0000003'");
    tx.commitRetaining();
    caminho = bank::gerarRespostaConsignacao(ambiente(), p);
    ASSERT_TRUE(caminho.has_value());
    const QStringList linhas = QString::fromLatin1(ler(*caminho)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 6);
    EXPECT_EQ(linhas.at(1), arquivo.at(0).left(106) + QStringLiteral("01") + arquivo.at(0).mid(108));
    EXPECT_EQ(linhas.at(2).mid(106, 2), QStringLiteral("02"));
    EXPECT_EQ(linhas.at(3).mid(33, 34), QStringLiteral("0000000000001000000000000000012345"));

    // Banco do Brasil: the bank's two first lines and "00"/"H8" details.
    ASSERT_TRUE(rodar(ModoRetorno::ConsigBB, arquivoBB()));
    exec(tx, "UPDATE FOLHA SET VL_TOTAL_DSP = 1 WHERE CD_PROVENTO = 5 AND MATRICULA = '0000002'");
    tx.commitRetaining();
    const QStringList bbArq = arquivoBB();
    p = {ModoRetorno::ConsigBB, gravar(bbArq, "remessa.txt"), pasta, QStringLiteral("5")};
    caminho = bank::gerarRespostaConsignacao(ambiente(), p);
    ASSERT_TRUE(caminho.has_value());
    EXPECT_EQ(QFileInfo(*caminho).fileName(), QStringLiteral("CONSIG202405.rem"));
    const QStringList r = QString::fromLatin1(ler(*caminho)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(r.size(), 2 + 5 + 1); // the unknown CPF has no row
    EXPECT_EQ(r.at(0), bbArq.at(0).left(174) + QStringLiteral("240") + QString(63, u' '));
    EXPECT_EQ(r.at(1), bbArq.at(1));
    EXPECT_EQ(r.at(2), bbArq.at(1).left(230) + QStringLiteral("H8        "));
    EXPECT_EQ(r.at(3), bbArq.at(2).left(230) + QStringLiteral("00        "));

    // The difference file: BRUNO's payroll amount no longer matches the bank's.
    const auto dif = bank::gerarDiferencasBB(ambiente(), QStringLiteral("5"));
    ASSERT_TRUE(dif.has_value());
    EXPECT_EQ(QString::fromLatin1(ler(*dif)), QStringLiteral("MATRICULA VALOR_FOLHA VALOR_CDC\r\n"
                                                             "--------- ----------- ---------\r\n"
                                                             "0000002          1,00    500,00\r\n"
                                                             "0000005          0,00    100,00\r\n"));

    // A missing folder or bank file writes nothing.
    mensagens.textos.clear();
    EXPECT_FALSE(bank::gerarRespostaConsignacao(ambiente(), {ModoRetorno::ConsigCEF, QString(), pasta, QStringLiteral("5")}));
    EXPECT_EQ(mensagens.textos,
              QStringList{QStringLiteral("Informe o caminho do arquivo de Remessa e Retorno para continuar!")});
}

TEST_F(RetornoDescontos, OlderPasepFopagLayoutReadsTheCpfAtEleven)
{
    bank::PedidoRetorno p;
    p.modo = ModoRetorno::PasepFopag;
    p.fopagAntigo = true;
    p.arquivo = gravar({posicionar(150, {{1, QStringLiteral("1")},
                                         {11, QStringLiteral("22222222222")},
                                         {34, QStringLiteral("00000000000")},
                                         {86, QStringLiteral("1")},
                                         {107, QStringLiteral("00000004200")}})});
    p.evento = QStringLiteral("3");
    resposta = false;
    const auto l = bank::executarRetorno(ambiente(), p);
    ASSERT_TRUE(l.has_value()) << mensagens.textos.join(u'|').toStdString();
    EXPECT_EQ(committed(QStringLiteral("SELECT MATRICULA, VL_TOTAL_PRO FROM FOLHA WHERE TIPOFOLHA = 'P'")),
              QStringList{QStringLiteral("0000002|42.00")});
}

// A bounded mutation test of the deduction readers and the answer lines (run under
// AddressSanitizer by scripts/fuzz): lines of every layout with characters replaced, cut and
// lengthened keep every rule of DescontosInvariantes.h.
TEST(LeituraDescontos, MutatedLinesKeepTheReadersRules)
{
    const QString sementes[] = {
        bb("BRUNO LIMA", "22222222222", "000050000"),
        cef("0000002", "BRUNO LIMA", "00000000000012345", "22222222222   "),
        cef("0000002", "BRUNO LIMA", "99999999999999999", "22222222222   "),
        QStringLiteral("\"BRUNO LIMA\";22222222222;2;10,50"),
        QStringLiteral("12.345-6;\"CARLA\";x;1234,56"),
        posicionar(90, {{1, QStringLiteral("1")}, {34, QStringLiteral("11111111111")}, {64, QStringLiteral("0000003")},
                        {71, QStringLiteral("00000002500")}}),
        posicionar(110, {{1, QStringLiteral("1")}, {80, QStringLiteral("55555555555")}, {99, QStringLiteral("   900 ")}}),
        QStringLiteral("01remessa 0000000000"),
    };
    const QString alfabeto = QStringLiteral("0123 ;\",.-123\t\x00e9\x00ff\r\n");
    quint32 semente = 4242;
    auto proximo = [&semente] { return semente = semente * 1103515245u + 12345u; };
    int detalhes = 0;
    for (const QString& s : sementes)
        for (int i = 0; i < 1500; ++i) {
            QString l = s;
            const int mudancas = int(proximo() % 6);
            for (int k = 0; k < mudancas && !l.isEmpty(); ++k)
                l[int(proximo() % quint32(l.size()))] = alfabeto.at(int(proximo() % quint32(alfabeto.size())));
            if (proximo() % 4 == 0)
                l.truncate(int(proximo() % quint32(l.size() + 1)));
            else if (proximo() % 8 == 0)
                l += QString(int(proximo() % 300), u'9');
            const QByteArray bytes = (l + QStringLiteral("\r\n") + s).toLatin1();
            const QString falha = descontos_invariantes::verificar(bytes);
            ASSERT_TRUE(falha.isEmpty()) << falha.toStdString() << " em " << l.toStdString();
            textfile::LineErrors erros;
            textfile::Line linha{1, QString::fromLatin1(l.toLatin1())};
            detalhes += bank::returns::lerDesconto(bank::returns::LayoutDesconto::ConsigBB, linha, erros).has_value();
        }
    EXPECT_GT(detalhes, 300); // mutations keep many lines readable: the readers' paths were walked
}

} // namespace retorno_descontos_test
} // namespace
