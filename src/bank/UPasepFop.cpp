#include "bank/UPasepFop.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeralSql.h"

namespace bank::pasepfop {

const textfile::Layout<Header>& layoutHeader()
{
    using R = Header;
    using F = bank::Campo<R>;
    const auto m = [](QString R::*p) { return [p](const R& r) { return (r.*p).trimmed(); }; };
    static const textfile::Layout<R> l(QStringLiteral("header FPSF900"), kTamanho, {
        F::literal(1, "1"),
        F::literal(2, "FPSF900"),
        F::N(9, 8, QStringLiteral("Data de geração"), [](const R& r) { return ddmmyyyy(r.dataGeracao); }),
        F::N(17, 14, QStringLiteral("CNPJ"), m(&R::cnpj)),
        F::N(31, 6, QStringLiteral("Remessa"), m(&R::remessa)),
        F::N(37, 4, QStringLiteral("Agência"), m(&R::agencia)),
        F::digito(41, 1, QStringLiteral("DV da agência"), m(&R::dvAgencia)),
        F::N(42, 8, QStringLiteral("Data do pagamento"), [](const R& r) { return ddmmyyyy(r.dataPagamento); }),
        F::N(50, 6, QStringLiteral("Convênio"), m(&R::numConvenio)),
        F::N(56, 1, QStringLiteral("Código do repasse"), m(&R::codRepasse)),
        F::N(57, 4, QStringLiteral("Agência de lançamento"), m(&R::agLanc)),
        F::digito(61, 1, QStringLiteral("DV da agência de lançamento"), m(&R::dvAgLanc)),
        F::N(62, 11, QStringLiteral("Conta de lançamento"), m(&R::ccLanc)),
        F::digito(73, 1, QStringLiteral("DV da conta de lançamento"), m(&R::dvCcLanc)),
        F::N(74, 14, QStringLiteral("CLCUTN"), m(&R::clcutn)),
        F::N(88, 3, QStringLiteral("Banco"), m(&R::codBanco)),
        F::digito(91, 1, QStringLiteral("DV do banco"), m(&R::dvBanco)),
        F::blanks(92, 137),
    });
    return l;
}

const textfile::Layout<Detalhe>& layoutDetalhe()
{
    using R = Detalhe;
    using F = bank::Campo<R>;
    const auto m = [](QString R::*p) { return [p](const R& r) { return r.*p; }; };
    static const textfile::Layout<R> l(QStringLiteral("detalhe FPSF900"), kTamanho, {
        F::literal(1, "2"),
        F::exact(2, 11, QStringLiteral("PIS/PASEP"), m(&R::pis)),
        F::A(13, 50, QStringLiteral("Nome"), m(&R::nome), 50),
        F::N(63, 15, QStringLiteral("Matrícula"), m(&R::matricula)),
        F::A(78, 50, QStringLiteral("Endereço"), m(&R::endereco), 50),
        // The bank's rule for a street number: digits, or zeros ("S/N", "12A").
        F::N(128, 5, QStringLiteral("Número"), [](const R& r) { return soDigitos(r.numero); }),
        F::A(133, 15, QStringLiteral("Complemento"), m(&R::complemento), 15),
        F::A(148, 30, QStringLiteral("Bairro"), m(&R::bairro), 30),
        F::A(178, 30, QStringLiteral("Cidade"), m(&R::cidade), 30),
        F::exact(208, 2, QStringLiteral("UF"), m(&R::uf)),
        F::exact(210, 8, QStringLiteral("CEP"), m(&R::cep)),
        F::blanks(218, 11),
    });
    return l;
}

const textfile::Layout<qint64>& layoutTrailer()
{
    using F = bank::Campo<qint64>;
    static const textfile::Layout<qint64> l(QStringLiteral("trailer FPSF900"), kTamanho, {
        F::literal(1, "9"),
        F::blanks(2, 221),
        F::N(223, 6, QStringLiteral("Quantidade de registros"), [](const qint64& n) { return QString::number(n); }),
    });
    return l;
}

QString problemaDetalhe(const Detalhe& d)
{
    QStringList p;
    bool digitos = d.pis.size() == 11;
    for (QChar ch : d.pis)
        digitos = digitos && ch >= u'0' && ch <= u'9';
    if (!digitos)
        p << QStringLiteral("PIS/PASEP \"%1\" não tem 11 dígitos").arg(d.pis);
    if (d.uf.size() != 2)
        p << QStringLiteral("UF \"%1\" não tem 2 caracteres").arg(d.uf);
    if (d.cep.size() != 8)
        p << QStringLiteral("CEP \"%1\" não tem 8 caracteres").arg(d.cep);
    return p.join(QStringLiteral(", "));
}

} // namespace bank::pasepfop

namespace bank {

namespace {
namespace pasepfop_impl {

// Columns every selection gives, in this order.
const QString kColunas = QStringLiteral(
    "FUNC.PIS_PASEP, FUNC.NOME, FUNC.MATRICULA, FUNC.RUA, FUNC.NRUA, FUNC.COMPLEMENTO, FUNC.BAIRRO, M.NOME_MUNICIPIO,"
    " M.COD_UF, FUNC.CEP, COUNT(*) OVER () TOTAL_LINHAS");

ResultadoPasepFop escrever(const FuncaoGeral::DbCtx& c, const QString& sql, const FuncaoGeral::SqlParams& params,
                           const EntradaPasepFop& entrada, const QString& arquivo,
                           const std::function<bool(qint64, qint64)>& progresso, textfile::Output::Rename renomear)
{
    pasepfop::Header h;
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT INSCRICAO, NUM_PASEP_FOP FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {},
                               false, c.env);
        if (q.next()) {
            h.cnpj = q.value(0).toString();
            h.numConvenio = q.value(1).toString();
        }
    }
    h.remessa = entrada.remessa;
    h.codRepasse = entrada.codRepasse;
    h.dataGeracao = entrada.hoje;
    h.dataPagamento = entrada.dataPagamento;

    ResultadoPasepFop r;
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
    if (!q.next())
        return r; // nobody: no file
    textfile::Output saida;
    if (renomear)
        saida.setRename(std::move(renomear));
    textfile::WriterOptions o;
    o.lineLength = pasepfop::kTamanho;
    textfile::Writer& w = saida.open(arquivo, o);
    w.write(pasepfop::layoutHeader().line(h));
    const auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    qint64 n = 0;
    do {
        if (progresso && !progresso(n, q.value(10).toInt())) {
            r.parado = true;
            r.detalhes = 0;
            return r;
        }
        pasepfop::Detalhe d;
        d.pis = t(0).trimmed();
        d.nome = maiusculasSemAcento(t(1).trimmed());
        d.matricula = t(2);
        d.endereco = maiusculasSemAcento(t(3).trimmed());
        d.numero = maiusculasSemAcento(t(4).trimmed());
        d.complemento = maiusculasSemAcento(t(5).trimmed());
        d.bairro = maiusculasSemAcento(t(6).trimmed());
        d.cidade = maiusculasSemAcento(t(7).trimmed());
        d.uf = t(8).trimmed();
        d.cep = t(9).trimmed();
        const QString quem = QStringLiteral("Matrícula %1 - %2").arg(d.matricula, t(1).trimmed());
        const QString problema = pasepfop::problemaDetalhe(d);
        ++n;
        if (!problema.isEmpty()) {
            r.invalidos << quem + QStringLiteral(": ") + problema;
            continue;
        }
        if (!r.invalidos.isEmpty())
            continue; // nothing is written; only the list goes on
        try {
            w.write(pasepfop::layoutDetalhe().line(d));
        } catch (const textfile::FieldError& x) {
            throw textfile::FieldError(quem + QStringLiteral(": ") + x.message(), x.field(), x.value());
        }
    } while (q.next());
    if (!r.invalidos.isEmpty())
        return r; // the Output goes without its file
    r.detalhes = n;
    w.write(pasepfop::layoutTrailer().line(n));
    saida.commit();
    return r;
}

} // namespace pasepfop_impl
} // namespace

ResultadoPasepFop processaPasepFoP(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e,
                                   const EntradaPasepFop& entrada, const QString& arquivo,
                                   const std::function<bool(qint64, qint64)>& progresso, textfile::Output::Rename renomear)
{
    using namespace pasepfop_impl;
    data::CondicaoFiltro s;
    s.sql = QStringLiteral("SELECT ") + kColunas
          + QStringLiteral(" FROM FUNCIONARIO FUNC JOIN VINCULOS_FUNCIONARIO VF ON VF.CD_FUNCIONA = FUNC.MATRICULA"
                           " LEFT JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.COD_IBGE WHERE 1 = 1");
    s.append(data::filtroBase(e, data::FiltroSobre::Vinculo, false));
    s.sql += QStringLiteral(" AND VF.MATRICULA IN (SELECT MATRICULA FROM FOLHA WHERE ANO_REF = :ANO_BASE_PASEP)"
                            " ORDER BY VF.MATRICULA");
    s.params.emplace_back(QStringLiteral("ANO_BASE_PASEP"), db::Value(entrada.anoBase));
    return escrever(c, s.sql, s.params, entrada, arquivo, progresso, std::move(renomear));
}

ResultadoPasepFop processaPasepFoPPessoas(const FuncaoGeral::DbCtx& c, FiltroPasepFop filtro, qint64 codigo,
                                          const EntradaPasepFop& entrada, const QString& arquivo,
                                          const std::function<bool(qint64, qint64)>& progresso,
                                          textfile::Output::Rename renomear)
{
    using namespace pasepfop_impl;
    // The units are the bonds' columns: a person counts when one of its bonds lies in the unit.
    QString coluna;
    switch (filtro) {
    case FiltroPasepFop::Orgao: coluna = QStringLiteral("ORGAO"); break;
    case FiltroPasepFop::Lotacao: coluna = QStringLiteral("LOTACAO"); break;
    case FiltroPasepFop::Setor: coluna = QStringLiteral("SETOR"); break;
    case FiltroPasepFop::Depto: coluna = QStringLiteral("DEPARTAMENTO"); break;
    case FiltroPasepFop::Nenhum: break;
    }
    FuncaoGeral::SqlParams p{{QStringLiteral("ANO"), db::Value(entrada.anoBase)}};
    QString sql = QStringLiteral("SELECT ") + kColunas
                + QStringLiteral(" FROM FUNCIONARIO FUNC LEFT JOIN MUNICIPIO M ON M.COD_IBGE = FUNC.COD_IBGE"
                                 " WHERE FUNC.PIS_PASEP IS NOT NULL AND FUNC.PIS_PASEP <> ''"
                                 " AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.CD_FUNCIONA = FUNC.MATRICULA AND F.ANO_REF = :ANO)");
    if (!coluna.isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM VINCULOS_FUNCIONARIO VF WHERE VF.CD_FUNCIONA = FUNC.MATRICULA"
                              " AND VF.%1 = :CODIGO)")
                   .arg(coluna);
        p.emplace_back(QStringLiteral("CODIGO"), db::Value(codigo));
    }
    sql += QStringLiteral(" ORDER BY FUNC.NOME, FUNC.MATRICULA");
    return escrever(c, sql, p, entrada, arquivo, progresso, std::move(renomear));
}

} // namespace bank
