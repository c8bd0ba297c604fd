#include "bank/UIncPasep.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"

namespace bank::inscpasep {

namespace {
namespace inscpasep_impl {

QString dataOuZeros(const QDate& d) { return d.isValid() ? ddmmyyyy(d) : QStringLiteral("00000000"); }

} // namespace inscpasep_impl
} // namespace

const textfile::Layout<Header>& layoutHeader()
{
    using R = Header;
    using F = bank::Campo<R>;
    const auto m = [](QString R::*p) { return [p](const R& r) { return r.*p; }; };
    static const textfile::Layout<R> l(QStringLiteral("header FPSFP056"), kTamanho, {
        F::literal(1, "1"),
        F::literal(2, "FPSFP056"),
        F::exact(10, 14, QStringLiteral("CNPJ"), m(&R::cnpj)),
        F::exact(24, 8, QStringLiteral("Data"), [](const R& r) { return ddmmyyyy(r.data); }),
        F::A(32, 55, QStringLiteral("Nome da entidade"), m(&R::nomeEntidade), 55),
        F::N(87, 5, QStringLiteral("Convênio"), m(&R::convenio)),
        F::N(92, 4, QStringLiteral("Agência"), m(&R::agControle)),
        F::N(96, 5, QStringLiteral("Remessa"), m(&R::remessa)),
        F::literal(101, "01"),
        F::literal(103, "0"),
        F::blanks(104, 498),
        F::literal(602, "0000001"),
    });
    return l;
}

const textfile::Layout<Detalhe>& layoutDetalhe()
{
    using namespace inscpasep_impl;
    using R = Detalhe;
    using F = bank::Campo<R>;
    const auto m = [](QString R::*p) { return [p](const R& r) { return r.*p; }; };
    const auto dz = [](QDate R::*p) { return [p](const R& r) { return dataOuZeros(r.*p); }; };
    static const textfile::Layout<R> l(QStringLiteral("detalhe FPSFP056"), kTamanho, {
        F::literal(1, "2"),
        F::N(2, 15, QStringLiteral("Matrícula"), m(&R::matricula)),
        F::A(17, 50, QStringLiteral("Nome"), [](const R& r) { return FuncaoGeral::retira_carac_espec(r.nome); }),
        F::exact(67, 11, QStringLiteral("CPF"), m(&R::cpf)),
        F::exact(78, 8, QStringLiteral("Data de nascimento"), dz(&R::nascimento)),
        F::exact(86, 1, QStringLiteral("Sexo"), m(&R::sexo)),
        F::N(87, 20, QStringLiteral("RG"), m(&R::rg), 20),
        F::A(107, 10, QStringLiteral("Órgão emissor"), m(&R::orgEmissor), 10),
        F::A(117, 2, QStringLiteral("UF do RG"), m(&R::ufRg), 2),
        F::exact(119, 8, QStringLiteral("Emissão do RG"), dz(&R::emissaoRg)),
        F::A(127, 50, QStringLiteral("Endereço"), m(&R::endereco), 50),
        F::A(177, 30, QStringLiteral("Município"), m(&R::municipio), 30),
        F::A(207, 30, QStringLiteral("Bairro"), m(&R::bairro), 30),
        F::blanksLeft(237, 2, QStringLiteral("UF"), m(&R::uf)),
        F::N(239, 8, QStringLiteral("CEP"), m(&R::cep)),
        F::A(247, 40, QStringLiteral("Mãe"), m(&R::mae), 40),
        F::A(287, 40, QStringLiteral("Pai"), m(&R::pai), 40),
        F::literal(327, "10"),
        F::blanksLeft(329, 2, QStringLiteral("UF de nascimento"), m(&R::ufNascimento)),
        F::N(331, 13, QStringLiteral("Título de eleitor"), m(&R::tituloEleitor), 13),
        // The bank's rule for a street number: digits, or zeros ("S/N", "12A").
        F::N(344, 5, QStringLiteral("Número"), [](const R& r) { return soDigitos(r.numero); }, 5),
        F::blanksLeft(349, 15, QStringLiteral("Complemento"), m(&R::complemento), 15),
        F::N(364, 7, QStringLiteral("CTPS"), m(&R::ctps)),
        F::N(371, 5, QStringLiteral("Série da CTPS"), m(&R::serieCtps)),
        F::exact(376, 8, QStringLiteral("Emissão da CTPS"), dz(&R::emissaoCtps)),
        F::A(384, 2, QStringLiteral("UF da CTPS"), m(&R::ufCtps)),
        F::A(386, 20, QStringLiteral("Naturalidade"), m(&R::naturalidade), 20),
        F::N(406, 4, QStringLiteral("Ano do primeiro emprego"), m(&R::anoPrimeiroEmprego)),
        F::blanks(410, 192),
        F::N(602, 7, QStringLiteral("Sequencial"), m(&R::sequencial)),
    });
    return l;
}

const textfile::Layout<Trailer>& layoutTrailer()
{
    using R = Trailer;
    using F = bank::Campo<R>;
    static const textfile::Layout<R> l(QStringLiteral("trailer FPSFP056"), kTamanho, {
        F::literal(1, "9"),
        F::N(2, 5, QStringLiteral("Participantes"), [](const R& r) { return QString::number(r.participantes); }),
        F::blanks(7, 595),
        F::N(602, 7, QStringLiteral("Linhas"), [](const R& r) { return QString::number(r.linhas); }),
    });
    return l;
}

} // namespace bank::inscpasep

namespace bank {

bool processaInscPasep(const FuncaoGeral::DbCtx& c, const EntradaInscPasep& e, const std::vector<EntradaListaPasep>& lista,
                       const QString& arquivo, const std::function<bool(qint64, qint64)>& progresso,
                       textfile::Output::Rename renomear)
{
    inscpasep::Header h;
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL FROM ENTIDADE WHERE ENT_PADRAO = 'S'"), {},
                               false, c.env);
        if (q.next()) {
            h.cnpj = q.value(0).toString().trimmed();
            h.nomeEntidade = q.value(1).toString().trimmed();
        }
    }
    h.convenio = e.convenio.trimmed();
    h.agControle = e.agencia.trimmed();
    h.remessa = e.remessa.trimmed();
    h.data = e.hoje;

    textfile::Output saida;
    if (renomear)
        saida.setRename(std::move(renomear));
    textfile::WriterOptions o;
    o.lineLength = inscpasep::kTamanho;
    textfile::Writer& w = saida.open(arquivo, o);
    w.write(inscpasep::layoutHeader().line(h));

    FuncaoGeral::QryTemp q(c.tx);
    const QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, F.NOME, F.SEXO, F.MAE, F.PAI, F.ANOADIMISS, MN.NOME_MUNICIPIO, MN.COD_UF, F.DATANASC, F.RUA,"
        " M.NOME_MUNICIPIO, M.COD_UF, F.BAIRRO, F.CEP, F.NRUA, F.COMPLEMENTO, F.RG, F.ORG_EMISSOR, F.RG_UFORGEMIS,"
        " F.T_ELEITOR, F.CTPS, F.SERIE_CTPS, F.UF_CTPS, F.CPF, F.DATA_EMISS_CTPS, F.DATA_EMISS_RG"
        " FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA"
        " LEFT JOIN MUNICIPIO MN ON MN.COD_IBGE = F.CD_NATURALIDADE LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.COD_IBGE"
        " WHERE VF.MATRICULA = :MATRICULA");
    const qint64 total = qint64(lista.size());
    qint64 n = 0;
    for (const EntradaListaPasep& entrada : lista) {
        if (progresso && !progresso(n, total))
            return false;
        const QString matricula = entrada.matricula.trimmed().left(7);
        FuncaoGeral::SelectSQL(q, sql, {{QStringLiteral("MATRICULA"), db::Value(matricula)}}, false, c.env);
        if (!q.next())
            throw textfile::Error(QStringLiteral("A matrícula %1 não corresponde a nenhum vínculo.").arg(matricula));
        const auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
        const auto tt = [&t](int i) { return t(i).trimmed(); };
        const auto d = [&q](int i) { return q.value(i).isNull() ? QDate() : q.value(i).toDate(); };
        inscpasep::Detalhe r;
        r.matricula = tt(0);
        r.nome = maiusculasSemAcento(tt(1));
        r.sexo = tt(2);
        r.mae = maiusculasSemAcento(tt(3));
        r.pai = maiusculasSemAcento(tt(4));
        r.anoPrimeiroEmprego = tt(5);
        r.naturalidade = maiusculasSemAcento(tt(6));
        r.ufNascimento = tt(7);
        r.nascimento = d(8);
        r.endereco = maiusculasSemAcento(tt(9));
        r.municipio = maiusculasSemAcento(tt(10));
        r.uf = tt(11);
        r.bairro = maiusculasSemAcento(tt(12));
        r.cep = tt(13);
        r.numero = tt(14);
        r.complemento = tt(15);
        r.rg = tt(16);
        r.orgEmissor = tt(17).left(3);
        r.ufRg = t(18).left(2);
        r.tituloEleitor = tt(19);
        r.ctps = tt(20);
        r.serieCtps = tt(21);
        r.ufCtps = tt(22);
        r.cpf = tt(23);
        r.emissaoCtps = d(24);
        r.emissaoRg = d(25);
        r.sequencial = QString::number(n + 2);
        try {
            w.write(inscpasep::layoutDetalhe().line(r));
        } catch (const textfile::FieldError& x) {
            throw textfile::FieldError(QStringLiteral("Matrícula %1 (%2): %3").arg(r.matricula, tt(1), x.message()),
                                       x.field(), x.value());
        }
        ++n;
    }
    inscpasep::Trailer tr;
    tr.participantes = n;
    tr.linhas = n + 2;
    w.write(inscpasep::layoutTrailer().line(tr));
    saida.commit();
    return true;
}

std::vector<EntradaListaPasep> vinculosSemPasep(const FuncaoGeral::DbCtx& c, const std::vector<int>& tipos)
{
    std::vector<EntradaListaPasep> r;
    if (tipos.empty())
        return r;
    FuncaoGeral::SqlParams p;
    QStringList marcas;
    for (std::size_t i = 0; i < tipos.size(); ++i) {
        const QString nome = QStringLiteral("V%1").arg(i);
        marcas << u':' + nome;
        p.emplace_back(nome, db::Value(tipos[i]));
    }
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FUNC.NOME, VF.MATRICULA FROM FUNCIONARIO FUNC JOIN VINCULOS_FUNCIONARIO VF"
                       " ON VF.CD_FUNCIONA = FUNC.MATRICULA WHERE VF.MATRICULA IN (SELECT DISTINCT MATRICULA FROM FOLHA"
                       " WHERE ANO_REF || MES_REF = (SELECT MAX(ANO_REF || MES_REF) FROM FOLHA))"
                       " AND (FUNC.PIS_PASEP IS NULL OR FUNC.PIS_PASEP = '') AND VF.VINCULO IN (%1)"
                       " ORDER BY VF.MATRICULA")
            .arg(marcas.join(u',')),
        p, false, c.env);
    while (q.next())
        r.push_back({q.value(1).toString().trimmed(), q.value(0).toString().trimmed()});
    return r;
}

} // namespace bank
