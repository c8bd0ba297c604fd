#include "loans/UConsigBBMargens.h"

#include "bank/CamposRemessa.h"
#include "data/FuncaoGeral.h"
#include "platform/db/Db.h"
#include "platform/textfile/Record.h"

namespace loans {

namespace {
namespace margensbb_impl {

QString texto(const db::Value& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

using FH = bank::Campo<CabecalhoMargensBB>;
const textfile::Layout<CabecalhoMargensBB> kHeaderArquivo(QStringLiteral("header de arquivo"), 240, {
    FH::literal(1, "001"),
    FH::literal(4, "0000"),
    FH::literal(8, "0"),
    FH::blanks(9, 9),
    FH::literal(18, "2"),
    FH::N(19, 14, QStringLiteral("CNPJ"), [](const CabecalhoMargensBB& h) { return h.cnpj; }),
    FH::A(33, 20, QStringLiteral("Convênio"),
          [](const CabecalhoMargensBB& h) { return convenioMargensBB(h.convenio, h.codigoMovimento); }),
    FH::N(53, 5, QStringLiteral("Agência"), [](const CabecalhoMargensBB& h) { return h.agencia.left(4); }),
    FH::A(58, 1, QStringLiteral("DV da agência"), [](const CabecalhoMargensBB& h) { return h.agencia.mid(4, 1); }),
    FH::N(59, 12, QStringLiteral("Conta"), [](const CabecalhoMargensBB& h) { return h.conta.left(11); }),
    FH::A(71, 1, QStringLiteral("DV da conta"), [](const CabecalhoMargensBB& h) { return h.conta.mid(11, 1); }),
    FH::blanks(72, 1),
    FH::A(73, 30, QStringLiteral("Empresa"), [](const CabecalhoMargensBB& h) { return h.razaoSocial; }, 30),
    FH::A(103, 30, QStringLiteral("Banco"), [](const CabecalhoMargensBB&) { return QStringLiteral("BANCO DO BRASIL SA"); }),
    FH::blanks(133, 10),
    FH::literal(143, "1"),
    FH::exact(144, 8, QStringLiteral("Data de geração"),
              [](const CabecalhoMargensBB& h) { return textfile::date(h.geracao.date()); }),
    FH::exact(152, 6, QStringLiteral("Hora de geração"),
              [](const CabecalhoMargensBB& h) { return textfile::time(h.geracao.time()); }),
    // The file sequence is always 1, whatever remittance number the form holds.
    FH::literal(158, "000001"),
    FH::literal(164, "081"),
    FH::literal(167, "00000"),
    FH::literal(172, "CDC240"),
    FH::literal(178, "000000000"),
    // The file type stays "TESTE", as the bank's file has always been sent.
    FH::literal(187, "TESTE"),
    FH::blanks(192, 20),
    FH::blanks(212, 29),
});

const textfile::Layout<CabecalhoMargensBB> kHeaderLote(QStringLiteral("header de lote"), 240, {
    FH::literal(1, "001"),
    FH::literal(4, "0001"),
    FH::literal(8, "1"),
    FH::blanks(9, 1),
    FH::literal(10, "08"),
    FH::literal(12, "011"),
    FH::literal(15, "00"),
    FH::literal(17, "0000"),
    FH::literal(21, "0001"),
    FH::literal(25, "0000000"),
    FH::literal(32, "2"),
    // Left-aligned here, unlike the file header.
    FH::A(33, 14, QStringLiteral("CNPJ"), [](const CabecalhoMargensBB& h) { return h.cnpj; }),
    FH::blanks(47, 6),
    FH::A(53, 20, QStringLiteral("Convênio"),
          [](const CabecalhoMargensBB& h) { return convenioMargensBB(h.convenio, h.codigoMovimento); }),
    FH::N(73, 5, QStringLiteral("Agência"), [](const CabecalhoMargensBB& h) { return h.agencia.left(4); }),
    FH::A(78, 1, QStringLiteral("DV da agência"), [](const CabecalhoMargensBB& h) { return h.agencia.mid(4, 1); }),
    FH::N(79, 12, QStringLiteral("Conta"), [](const CabecalhoMargensBB& h) { return h.conta.left(11); }),
    FH::A(91, 1, QStringLiteral("DV da conta"), [](const CabecalhoMargensBB& h) { return h.conta.mid(11, 1); }),
    FH::blanks(92, 1),
    FH::A(93, 30, QStringLiteral("Empresa"), [](const CabecalhoMargensBB& h) { return h.razaoSocial; }, 30),
    FH::blanks(123, 2),
    FH::blanks(125, 106),
    FH::blanks(231, 10),
});

using FD = bank::Campo<DetalheMargemBB>;
const textfile::Layout<DetalheMargemBB> kDetalhe(QStringLiteral("segmento H"), 240, {
    FD::literal(1, "001"),
    FD::literal(4, "0001"),
    FD::literal(8, "3"),
    FD::N(9, 5, QStringLiteral("Sequencial no lote"), [](const DetalheMargemBB& d) { return QString::number(d.sequencia); }),
    FD::literal(14, "H"),
    FD::literal(15, "0"),
    FD::A(16, 30, QStringLiteral("Nome"), [](const DetalheMargemBB& d) { return d.nome; }, 30),
    FD::blanks(46, 6),
    FD::N(52, 11, QStringLiteral("CPF"), [](const DetalheMargemBB& d) { return d.cpf; }),
    FD::N(63, 12, QStringLiteral("Matrícula"), [](const DetalheMargemBB& d) { return d.matricula; }),
    FD::literal(75, "1"),
    FD::literal(76, "2"),
    FD::literal(77, "2"),
    FD::blanks(78, 1),
    FD::N(79, 9, QStringLiteral("Margem"), [](const DetalheMargemBB& d) { return textfile::cents(d.margem); }),
    FD::literal(88, "00000000"),
    FD::blanks(96, 2),
    FD::literal(98, "0000000000000000000000000000000000000000000000000000000000000000"),
    FD::blanks(162, 20),
    FD::literal(182, "00000000000000000000"),
    FD::blanks(202, 39),
});

struct TrailerLote
{
    qint64 registros = 0, margens = 0, soma = 0;
};
using FL = bank::Campo<TrailerLote>;
const textfile::Layout<TrailerLote> kTrailerLote(QStringLiteral("trailer de lote"), 240, {
    FL::literal(1, "001"),
    FL::literal(4, "0001"),
    FL::literal(8, "5"),
    FL::blanks(9, 7),
    FL::N(16, 6, QStringLiteral("Registros do lote"), [](const TrailerLote& t) { return QString::number(t.registros); }),
    FL::literal(22, "000000000000000000000000000000000000000000000000000000000000"),
    FL::N(82, 5, QStringLiteral("Quantidade de margens"), [](const TrailerLote& t) { return QString::number(t.margens); }),
    FL::N(87, 15, QStringLiteral("Soma das margens"), [](const TrailerLote& t) { return QString::number(t.soma); }),
    FL::literal(102, "000000000"),
    FL::blanks(111, 120),
    FL::blanks(231, 10),
});

struct TrailerArquivo
{
    qint64 lotes = 0, registros = 0;
};
using FA = bank::Campo<TrailerArquivo>;
const textfile::Layout<TrailerArquivo> kTrailerArquivo(QStringLiteral("trailer de arquivo"), 240, {
    FA::literal(1, "001"),
    FA::literal(4, "9999"),
    FA::literal(8, "9"),
    FA::blanks(9, 9),
    FA::N(18, 6, QStringLiteral("Quantidade de lotes"), [](const TrailerArquivo& t) { return QString::number(t.lotes); }),
    FA::N(24, 6, QStringLiteral("Registros do arquivo"), [](const TrailerArquivo& t) { return QString::number(t.registros); }),
    FA::literal(30, "000000"),
    FA::blanks(36, 205),
});

} // namespace margensbb_impl
} // namespace

QString convenioMargensBB(const QString& convenio, const QString& codigoMovimento)
{
    // The agreement is a number of nine digits, filled with zeros on the left; the movement code follows.
    return FuncaoGeral::PadleftChar(convenio.trimmed(), QLatin1Char('0'), 9) + codigoMovimento;
}

QString header_arquivo(const CabecalhoMargensBB& h) { return margensbb_impl::kHeaderArquivo.line(h); }
QString header_lote(const CabecalhoMargensBB& h) { return margensbb_impl::kHeaderLote.line(h); }
QString detalhe(const DetalheMargemBB& d) { return margensbb_impl::kDetalhe.line(d); }

QString Trailer_lote(qint64 registrosLote, qint64 margens, qint64 somaCentavos)
{
    return margensbb_impl::kTrailerLote.line({registrosLote, margens, somaCentavos});
}

QString Trailer_arquivo(qint64 lotes, qint64 registros) { return margensbb_impl::kTrailerArquivo.line({lotes, registros}); }

data::CondicaoFiltro consultaMargensBB(const SelecaoMargensBB& s)
{
    // One row per bond, in the order of its registration (the grouping's); no second sort.
    // The operator's codes (basic or advanced) choose the pay rows whose net pay is written;
    // the margin base and the committed instalments are the bond's over the whole payroll, as
    // the per-bond rule reads them. Both in one pass over the payroll's rows.
    const data::CondicaoFiltro escolha = data::filtroBase(s.filtro, data::FiltroSobre::Folha, false);
    const QString filtrada = QStringLiteral("P.ACUM_LIQUIDO = 'S'") + escolha.sql;
    data::CondicaoFiltro c;
    c.sql = QStringLiteral(
                "SELECT F.MATRICULA, FUNC.NOME, FUNC.CPF,"
                " SUM(CASE WHEN ")
            + filtrada
            + QStringLiteral(
                " THEN COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0) ELSE 0 END) VALOR_LIQUIDO,"
                " SUM(CASE WHEN P.AC_MARGEM_CONS = 'S' AND P.CPROV <> 'EC'"
                " THEN COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0) ELSE 0 END) BASE_MARGEM,"
                " SUM(CASE WHEN P.CPROV = 'EC' THEN COALESCE(F.VL_TOTAL_DSP, 0) ELSE 0 END) COMPROMETIDO,"
                " COUNT(*) OVER () TOTAL_LINHAS"
                " FROM FOLHA F"
                " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                " JOIN VINCULOS_FUNCIONARIO V ON V.MATRICULA = F.MATRICULA"
                " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                " JOIN SETOR S ON S.CODIGO = V.SETOR"
                " JOIN LOTACAO L ON L.CODIGO = V.LOTACAO"
                " WHERE F.ANO_REF = :MB_ANO AND F.MES_REF = :MB_MES AND F.TIPOFOLHA = :MB_TIPO AND V.BANCO = '001'"
                " GROUP BY F.MATRICULA, FUNC.NOME, FUNC.CPF"
                " HAVING SUM(CASE WHEN ")
            + filtrada + QStringLiteral(" THEN 1 ELSE 0 END) > 0");
    c.params = {{QStringLiteral("MB_ANO"), db::Value(s.filtro.ano)},
                {QStringLiteral("MB_MES"), db::Value(s.filtro.mes)},
                {QStringLiteral("MB_TIPO"), db::Value(s.filtro.tipoFolha)}};
    c.params.insert(c.params.end(), escolha.params.begin(), escolha.params.end());
    return c;
}

qint64 lerMargensBB(db::Transaction& tx, const data::CondicaoFiltro& consulta,
                    const std::function<void(const LinhaMargemBB&, qint64 total)>& linha)
{
    using margensbb_impl::texto;
    db::Query q(tx, consulta.sql);
    for (const auto& [nome, valor] : consulta.params)
        q.bind(nome, valor);
    q.execute();
    qint64 lidas = 0;
    qint64 total = 0;
    LinhaMargemBB l;
    while (q.next()) {
        if (lidas == 0)
            total = q.value(6).toInt();
        l.matricula = texto(q.value(0));
        l.nome = texto(q.value(1));
        l.cpf = texto(q.value(2));
        l.liquido = q.value(3).toCurrency();
        l.base = q.value(4).toCurrency();
        l.comprometido = q.value(5).toCurrency();
        ++lidas;
        linha(l, total);
    }
    return lidas;
}

void lerEntidadeMargensBB(db::Transaction& tx, CabecalhoMargensBB& h)
{
    db::Query q(tx, QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"));
    q.execute();
    if (q.next()) {
        h.cnpj = margensbb_impl::texto(q.value(0));
        h.razaoSocial = margensbb_impl::texto(q.value(1));
    }
}

ResultadoMargensBB gerarMargensBB(const FuncaoGeral::DbCtx& c, const SelecaoMargensBB& s,
                                  const CabecalhoMargensBB& cabecalho, const QString& destino,
                                  const std::function<bool(qint64, qint64)>& progresso,
                                  const textfile::Output::Rename& renomear)
{
    struct Parado
    {
    };
    const data::CondicaoFiltro consulta = consultaMargensBB(s);
    CabecalhoMargensBB h = cabecalho;
    if (!h.geracao.isValid())
        h.geracao = QDateTime::currentDateTime();

    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    textfile::Writer& w = saida.open(destino, {.lineLength = 240});
    // The details as the trailer counts them: their number and the sum of their margins.
    const int contagem = w.addTally({[](const QString& l) { return l.at(7) == u'3' && l.at(13) == u'H'; }, 79, 9});
    w.write(header_arquivo(h));
    w.write(header_lote(h));

    ResultadoMargensBB r;
    try {
        r.linhas = lerMargensBB(c.tx, consulta, [&](const LinhaMargemBB& l, qint64 total) {
            if (l.liquido < sys::Currency())
                throw RecusaMargensBB(kMsgMargensNegativo);
            if (l.liquido > sys::Currency()) {
                DetalheMargemBB d;
                d.sequencia = ++r.detalhes;
                d.nome = l.nome;
                d.cpf = l.cpf;
                d.matricula = l.matricula;
                d.margem = FuncaoGeral::MargemConsig(l.base, s.percentual, l.comprometido);
                r.somaCentavos += d.margem.raw() / 100;
                w.write(detalhe(d));
            }
            if (progresso && !progresso(r.linhas + 1, total))
                throw Parado{};
            ++r.linhas;
        });
    } catch (const Parado&) {
        throw RecusaMargensBB(QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado."));
    }
    if (r.detalhes == 0)
        throw RecusaMargensBB(kMsgMargensVazio);
    w.expect(QStringLiteral("quantidade de margens do lote"), r.detalhes, w.tally(contagem).lines);
    w.expect(QStringLiteral("soma das margens do lote"), r.somaCentavos, w.tally(contagem).sum);
    w.write(Trailer_lote(r.detalhes + 2, r.detalhes, r.somaCentavos));
    w.write(Trailer_arquivo(1, r.detalhes + 4));
    saida.commit();
    return r;
}

} // namespace loans
