#include "bank/UAbeturaBB.h"

#include "bank/CamposRemessa.h"
#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"

#include <array>

namespace bank::aberturabb {

namespace {
namespace abertura_impl {

using R = Cliente;
using F = bank::Campo<R>;

F::Value m(QString R::*p) { return [p](const R& r) { return r.*p; }; }
F::Value col(QString R::*p) { return [p](const R& r) { return maiusculasSemAcento(r.*p); }; }
F::Value dt(QDate R::*p) { return [p](const R& r) { return ddmmyyyy(r.*p); }; }
textfile::Field<R> seq() { return F::N(1, 5, QStringLiteral("Sequência"), m(&R::seq)); }

} // namespace abertura_impl
} // namespace

const textfile::Layout<Header>& layoutHeader()
{
    using H = Header;
    using FH = bank::Campo<H>;
    const auto m = [](QString H::*p) { return [p](const H& r) { return r.*p; }; };
    static const textfile::Layout<H> l(QStringLiteral("header MCIF460"), kTamanho, {
        FH::literal(1, "0000000"),
        FH::exact(8, 8, QStringLiteral("Data"), [](const H& h) { return ddmmyyyy(h.data); }),
        FH::literal(16, "MCIF460 "),
        FH::N(24, 9, QStringLiteral("Código MCI"), m(&H::codMci)),
        FH::N(33, 5, QStringLiteral("Processo"), m(&H::processo)),
        FH::N(38, 5, QStringLiteral("Remessa"), m(&H::remessa)),
        FH::literal(43, "03"),
        FH::exact(45, 4, QStringLiteral("Agência"), m(&H::agencia)),
        FH::exact(49, 1, QStringLiteral("DV da agência"), m(&H::dvAgencia)),
        FH::exact(50, 11, QStringLiteral("Conta"), m(&H::conta)),
        FH::exact(61, 1, QStringLiteral("DV da conta"), m(&H::dvConta)),
        FH::exact(62, 1, QStringLiteral("Indicador de kit"), m(&H::indKit)),
        FH::blanks(63, 88),
    });
    return l;
}

const textfile::Layout<Cliente>& layoutDetalhe(int registro)
{
    using namespace abertura_impl;
    static const std::array<textfile::Layout<R>, 7> l{{
        {QStringLiteral("registro 01 MCIF460"), kTamanho, {
            seq(), F::literal(6, "01"), F::literal(8, "1"),
            F::A(9, 1, QStringLiteral("Tipo de CPF"), m(&R::tipoCpf)),
            F::N(10, 14, QStringLiteral("CPF"), m(&R::cpf)),
            F::A(24, 8, QStringLiteral("Data de nascimento"), dt(&R::nascimento)),
            F::A(32, 60, QStringLiteral("Nome"), col(&R::nome)),
            F::blanks(92, 26),
            F::A(118, 17, QStringLiteral("Matrícula"), m(&R::matricula)),
            F::exact(135, 4, QStringLiteral("Agência"), m(&R::agencia)),
            F::exact(139, 1, QStringLiteral("DV da agência"), m(&R::dvAgencia)),
            // Two characters, as the bank gives the group (letters too).
            F::textoComZeros(140, 2, QStringLiteral("Grupo Setex"), m(&R::grupoSetex)),
            F::blanksLeft(142, 1, QStringLiteral("DV do grupo Setex"), m(&R::dvGrupoSetex)),
            F::blanks(143, 8),
        }},
        {QStringLiteral("registro 02 MCIF460"), kTamanho, {
            seq(), F::literal(6, "02"),
            F::A(8, 1, QStringLiteral("Sexo"), m(&R::sexo)),
            F::N(9, 2, QStringLiteral("Nacionalidade"), m(&R::nacionalidade), 2),
            F::A(11, 25, QStringLiteral("Naturalidade"), m(&R::naturalidade), 25),
            F::literal(36, "20"), F::blanks(38, 2),
            F::A(40, 18, QStringLiteral("RG"), m(&R::rg), 18),
            F::A(58, 15, QStringLiteral("Órgão emissor"), m(&R::orgEmissor), 15),
            F::A(73, 8, QStringLiteral("Emissão do RG"), dt(&R::emissaoRg)),
            F::N(81, 2, QStringLiteral("Estado civil"), m(&R::estadoCivil), 2),
            F::N(83, 2, QStringLiteral("Capacidade civil"), m(&R::capCivil), 2),
            F::N(85, 3, QStringLiteral("Formação"), m(&R::formacao), 3),
            F::N(88, 3, QStringLiteral("Grau de instrução"), m(&R::grauInstrucao), 3),
            F::literal(91, "003"), F::literal(94, "077"),
            F::N(97, 15, QStringLiteral("Rendimento"), [](const R& r) { return textfile::cents(r.rendimento); }),
            F::N(112, 2, QStringLiteral("Mês do rendimento"), m(&R::mesRend)),
            F::N(114, 4, QStringLiteral("Ano do rendimento"), m(&R::anoRend)),
            F::blanks(118, 33),
        }},
        {QStringLiteral("registro 03 MCIF460"), kTamanho, {
            seq(), F::literal(6, "03"),
            F::A(8, 60, QStringLiteral("Mãe"), col(&R::mae)),
            F::A(68, 60, QStringLiteral("Pai"), col(&R::pai)),
            F::blanks(128, 23),
        }},
        {QStringLiteral("registro 04 MCIF460"), kTamanho, {
            seq(), F::literal(6, "04"),
            F::A(8, 1, QStringLiteral("Tipo de CPF do cônjuge"),
                 [](const R& r) { return r.cpfConjuge.isEmpty() ? QString() : QStringLiteral("1"); }),
            F::blanksLeft(9, 11, QStringLiteral("CPF do cônjuge"), m(&R::cpfConjuge)),
            F::A(20, 8, QStringLiteral("Nascimento do cônjuge"), dt(&R::nascConjuge)),
            F::A(28, 60, QStringLiteral("Nome do cônjuge"), m(&R::nomeConjuge)),
            F::blanks(88, 63),
        }},
        {QStringLiteral("registro 05 MCIF460"), kTamanho, {
            seq(), F::literal(6, "05"),
            F::N(8, 1, QStringLiteral("Tipo de contrato"), m(&R::contrato)),
            F::literal(9, "1"),
            F::N(10, 14, QStringLiteral("CNPJ"), m(&R::cnpj)),
            F::A(24, 6, QStringLiteral("Admissão"), [](const R& r) {
                return r.admissao.isValid() ? r.admissao.toString(QStringLiteral("MMyyyy")) : QString();
            }),
            F::A(30, 60, QStringLiteral("Nome da entidade"), col(&R::nomeEntidade)),
            F::A(90, 60, QStringLiteral("Cargo"), col(&R::cargo)),
            F::blanks(150, 1),
        }},
        {QStringLiteral("registro 06 MCIF460"), kTamanho, {
            seq(), F::literal(6, "06"),
            F::A(8, 60, QStringLiteral("Logradouro"), col(&R::logradouro)),
            F::A(68, 30, QStringLiteral("Bairro"), col(&R::bairro)),
            F::N(98, 8, QStringLiteral("CEP"), m(&R::cep)),
            F::N(106, 4, QStringLiteral("DDD"), m(&R::ddd), 4),
            F::A(110, 9, QStringLiteral("Telefone"), m(&R::telefone), 9),
            F::A(119, 9, QStringLiteral("Caixa postal"), m(&R::caixaPostal), 9),
            F::blanks(128, 23),
        }},
        {QStringLiteral("registro 07 MCIF460"), kTamanho, {
            seq(), F::literal(6, "07"),
            F::A(8, 60, QStringLiteral("Logradouro da entidade"), col(&R::logradouroEnt)),
            F::A(68, 30, QStringLiteral("Bairro da entidade"), col(&R::bairroEnt)),
            F::N(98, 8, QStringLiteral("CEP da entidade"), m(&R::cepEnt)),
            F::N(106, 4, QStringLiteral("DDD da entidade"), m(&R::dddEnt)),
            // Cut to its field as the person's telephone is: a longer number would lengthen the line.
            F::A(110, 9, QStringLiteral("Telefone da entidade"), m(&R::telefoneEnt), 9),
            F::A(119, 20, QStringLiteral("Ramal"), m(&R::ramalEnt)),
            F::A(139, 9, QStringLiteral("Caixa postal da entidade"), m(&R::caixaPostalEnt)),
            F::blanks(148, 3),
        }},
    }};
    return l.at(std::size_t(registro));
}

const textfile::Layout<Trailer>& layoutTrailer()
{
    using T = Trailer;
    using FT = bank::Campo<T>;
    static const textfile::Layout<T> l(QStringLiteral("trailer MCIF460"), kTamanho, {
        FT::literal(1, "9999999"),
        FT::N(8, 5, QStringLiteral("Pessoas"), [](const T& t) { return QString::number(t.pessoas); }),
        FT::N(13, 9, QStringLiteral("Linhas"), [](const T& t) { return QString::number(t.linhas); }),
        FT::blanks(22, 129),
    });
    return l;
}

QString codigoEstadoCivil(const QString& estadoCivil)
{
    const QString v = estadoCivil.trimmed().toUpper();
    switch (v.isEmpty() ? char16_t(0) : v.at(0).unicode()) {
    case u'C': return QStringLiteral("2");
    case u'J': return QStringLiteral("6");
    case u'V': return QStringLiteral("5");
    case u'D': return QStringLiteral("7");
    default: return QStringLiteral("1");
    }
}

} // namespace bank::aberturabb

namespace bank {

namespace {
namespace abertura_run_impl {

// Keeps digits, capitals and blanks; small and accented letters are turned into plain capitals
// first, so that they stay as letters instead of being dropped.
QString limpo(const QString& v) { return FuncaoGeral::TiraCaracEspec(maiusculasSemAcento(v.toUpper())); }

} // namespace abertura_run_impl
} // namespace

QString faltaAberturaBB(const EntradaAberturaBB& e)
{
    QStringList f;
    if (e.remessa.trimmed().isEmpty())
        f << QStringLiteral("o número da remessa");
    if (!e.data.isValid())
        f << QStringLiteral("a data de emissão");
    if (e.agencia.trimmed().size() != 5)
        f << QStringLiteral("a agência (4 dígitos e o dígito verificador)");
    if (e.conta.trimmed().size() != 12)
        f << QStringLiteral("a conta (11 dígitos e o dígito verificador)");
    return f.isEmpty() ? QString() : QStringLiteral("Informe ") + f.join(QStringLiteral(", ")) + u'.';
}

bool processaAbertura(const FuncaoGeral::DbCtx& c, const EntradaAberturaBB& e, const std::vector<EntradaLista>& lista,
                      const QString& arquivo, const std::function<bool(qint64, qint64)>& progresso,
                      textfile::Output::Rename renomear)
{
    using namespace abertura_run_impl;
    const QString falta = faltaAberturaBB(e);
    if (!falta.isEmpty())
        throw textfile::Error(falta);
    if (arquivo.trimmed().isEmpty())
        throw textfile::Error(QStringLiteral("Informe o arquivo em que a remessa será salva."));

    aberturabb::Cliente base;
    {
        FuncaoGeral::QryTemp q(c.tx);
        FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT INSCRICAO, RAZAO_SOCIAL, ENDERECO, BAIRRO, CEP, TELEFONE FROM ENTIDADE"
                                                 " WHERE ENT_PADRAO = 'S'"),
                               {}, false, c.env);
        if (q.next()) {
            const auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); };
            base.cnpj = t(0);
            base.nomeEntidade = t(1);
            base.logradouroEnt = limpo(t(2));
            base.bairroEnt = limpo(t(3));
            base.cepEnt = t(4);
            base.dddEnt = t(5).left(2);
            base.telefoneEnt = t(5).mid(2, 20);
        }
    }
    const QString agencia = e.agencia.trimmed();
    const QString setex = e.grupoSetex.trimmed();
    base.tipoCpf = QStringLiteral("1");
    base.agencia = agencia.left(4);
    base.dvAgencia = agencia.mid(4, 1);
    base.grupoSetex = setex.left(2);
    base.dvGrupoSetex = setex.mid(2, 1);
    base.formacao = QStringLiteral("000");
    base.mesRend = QStringLiteral("%1").arg(e.data.month(), 2, 10, QLatin1Char('0'));
    base.anoRend = QString::number(e.data.year());

    aberturabb::Header h;
    h.data = e.hoje;
    h.codMci = e.codMci.trimmed();
    h.processo = e.processo.trimmed();
    h.remessa = e.remessa.trimmed();
    h.agencia = agencia.left(4);
    h.dvAgencia = agencia.mid(4, 1);
    h.conta = e.conta.trimmed().left(11);
    h.dvConta = e.conta.trimmed().mid(11, 1);
    h.indKit = QStringLiteral("2");

    textfile::Output saida;
    if (renomear)
        saida.setRename(std::move(renomear));
    textfile::WriterOptions o;
    o.lineLength = aberturabb::kTamanho;
    textfile::Writer& w = saida.open(arquivo, o);
    w.write(aberturabb::layoutHeader().line(h));

    // One statement, prepared once, gives everything a person's records need.
    FuncaoGeral::QryTemp q(c.tx);
    const QString sql = QStringLiteral(
        "SELECT VF.MATRICULA, VF.DAT_ADMISS, F.CPF, F.NOME, F.DATANASC, F.SEXO, F.NACIONALIDADE, M.NOME_MUNICIPIO, F.RG,"
        " F.ORG_EMISSOR, F.DATA_EMISS_RG, F.ESTADO_CIVIL, F.CAPCIVIL, F.GRAU_INSTRUCAO, F.MAE, F.PAI, F.CPFCONJUGE,"
        " F.NOMECONJUGE, F.DATA_NASCCONJUGE, F.RUA, F.BAIRRO, F.CEP, F.TELEFONE1, V.VINC_BB,"
        " (SELECT FIRST 1 C.NOME FROM VINCULOS_FUNCIONARIO VC JOIN CARGOS C ON C.CODIGO = VC.CARGO"
        "  WHERE VC.CD_FUNCIONA = F.MATRICULA ORDER BY VC.MATRICULA) CARGO,"
        " (SELECT COALESCE(SUM(FO.VL_TOTAL_PRO), 0) FROM FOLHA FO JOIN PROVENTOS P ON P.CODIGO = FO.CD_PROVENTO"
        "  WHERE FO.MATRICULA = VF.MATRICULA AND FO.TIPOPROV = 'P' AND P.INSS = 'S'"
        "  AND FO.ANO_REF || FO.MES_REF = (SELECT MAX(F2.ANO_REF || F2.MES_REF) FROM FOLHA F2"
        "  WHERE F2.MATRICULA = VF.MATRICULA)) SALBRUTO"
        " FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA"
        " LEFT JOIN MUNICIPIO M ON M.COD_IBGE = F.CD_NATURALIDADE LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO"
        " WHERE VF.MATRICULA = :MATRICULA");
    const qint64 total = qint64(lista.size());
    qint64 n = 0;
    for (const EntradaLista& entrada : lista) {
        if (progresso && !progresso(n, total))
            return false;
        const QString matricula = entrada.matricula.trimmed().left(7);
        FuncaoGeral::SelectSQL(q, sql, {{QStringLiteral("MATRICULA"), db::Value(matricula)}}, false, c.env);
        if (!q.next())
            throw textfile::Error(QStringLiteral("A matrícula %1 não corresponde a nenhum vínculo.").arg(matricula));
        const auto t = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString().trimmed(); };
        const auto d = [&q](int i) { return q.value(i).isNull() ? QDate() : q.value(i).toDate(); };
        aberturabb::Cliente r = base;
        ++n;
        r.seq = QString::number(n);
        r.matricula = t(0);
        r.admissao = d(1);
        r.cpf = t(2);
        r.nome = t(3);
        r.nascimento = d(4);
        r.sexo = t(5);
        r.nacionalidade = t(6).left(1);
        r.naturalidade = t(7);
        r.rg = t(8);
        r.orgEmissor = t(9);
        r.emissaoRg = d(10);
        r.estadoCivil = aberturabb::codigoEstadoCivil(t(11));
        r.capCivil = t(12).left(1);
        r.grauInstrucao = t(13).mid(1, 1);
        r.mae = limpo(t(14));
        r.pai = limpo(t(15));
        if (r.estadoCivil == u"2") {
            r.cpfConjuge = t(16);
            r.nomeConjuge = t(17);
            r.nascConjuge = d(18);
        }
        r.logradouro = limpo(t(19));
        r.bairro = limpo(t(20));
        r.cep = limpo(t(21));
        r.ddd = t(22).left(2);
        r.telefone = t(22).mid(2, 11);
        r.contrato = t(23).left(1);
        r.cargo = limpo(t(24));
        r.rendimento = q.value(25).isNull() ? sys::Currency() : q.value(25).toCurrency();
        try {
            for (int k = 0; k < 7; ++k)
                w.write(aberturabb::layoutDetalhe(k).line(r));
        } catch (const textfile::FieldError& x) {
            throw textfile::FieldError(QStringLiteral("Matrícula %1 (%2): %3").arg(r.matricula, r.nome, x.message()),
                                       x.field(), x.value());
        }
    }
    aberturabb::Trailer tr;
    tr.pessoas = n;
    tr.linhas = 7 * n + 2;
    w.write(aberturabb::layoutTrailer().line(tr));
    saida.commit();
    return true;
}

std::vector<EntradaLista> vinculosComConta(const FuncaoGeral::DbCtx& c, const QString& conta)
{
    FuncaoGeral::QryTemp q(c.tx);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT FUNC.NOME, VF.MATRICULA FROM FUNCIONARIO FUNC JOIN VINCULOS_FUNCIONARIO VF"
                       " ON VF.CD_FUNCIONA = FUNC.MATRICULA WHERE VF.MATRICULA IN (SELECT DISTINCT MATRICULA FROM FOLHA"
                       " WHERE ANO_REF || MES_REF = (SELECT MAX(ANO_REF || MES_REF) FROM FOLHA)) AND VF.CONTA = :CONTA"
                       " ORDER BY FUNC.NOME, VF.MATRICULA"),
        {{QStringLiteral("CONTA"), db::Value(conta)}}, false, c.env);
    std::vector<EntradaLista> r;
    while (q.next())
        r.push_back({q.value(1).toString().trimmed(), q.value(0).toString().trimmed()});
    return r;
}

} // namespace bank
