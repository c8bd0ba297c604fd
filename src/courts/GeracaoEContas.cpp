/*
 * Builds the period's text files for the court: one consolidated file and one for each managing
 * unit that has organs. Small registers are read whole into memory; then bonds, pay rows and per
 * diems are read in registration order and merged, one bond at a time. What a bond will write is
 * kept in a temporary file, and a second read, by name, gives the order in which those entries are
 * fetched back. Sequences are given only during the writing, because each output file counts its
 * own records. The year picks one of two variants, before 2015 or from 2015, which differ in
 * grouping, filters, codes and paths. The output is committed once, after the last record.
 */
#include "courts/GeracaoEContas.h"

#include "courts/MontantesEContas.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "data/OrdemBanco.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <QDataStream>
#include <QTemporaryFile>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace courts::econtas {

using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace geracao_econtas {

QString texto(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }
QString aparado(const QryTemp& q, const char* coluna) { return texto(q, coluna).trimmed(); }
// A null column gives an invalid date, which callers can tell apart with isValid().
QDate data(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? QDate() : v.toDate();
}
sys::Currency moeda(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? sys::Currency() : v.toCurrency();
}

// The query object carries the transaction, so callers build it on c.tx; only the environment is
// passed on here.
void seleciona(QryTemp& q, const DbCtx& c, const QString& sql, const SqlParams& params = {})
{
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
}

// True when `chave` was not yet in `s` (and puts it there).
bool insere(QSet<QString>& s, const QString& chave)
{
    if (s.contains(chave))
        return false;
    s.insert(chave);
    return true;
}

// A court code zero-filled to 7 digits, then its first 6 (from 2015).
QString codigo6(const QString& numero) { return numero.rightJustified(7, u'0').left(6); }

// Texts are trimmed. codTcm holds COD_CONTABIL and names the unit's folder and file; tipo holds
// the number from the type register, empty when the unit has no type.
struct Unidade
{
    int codigo = 0;
    QString nome, numUg, codTcm, sigla, tipo;
};

// numeroMun and descricaoMun come through two left joins, so they are empty for an organ with no
// court classification. From 2015 such organs of one unit share the code 000000 and so fall into
// one budget unit.
struct Orgao
{
    int codigo = 0;
    QString nome, numOrgao, numeroMun, descricaoMun;
};

// One classification row of a post, not the post itself: a post with three rows gives three of
// these under the same code.
struct Cargo
{
    QString codigo, nome, tipo, vagas, ato;
    QDate dataAto;
};

// The budget unit as the files show it: from 2015 the organs of a unit with one court code,
// before 2015 one organ.
struct UnidadeOrcamentaria
{
    QString numero, nome, codigo;
    // Points into the hash that lerOrgaos returned, which must outlive these pointers and stay
    // unchanged.
    std::vector<const Orgao*> orgaos;
};

// The period's condition on FOLHA f, with the year and months bound.
QString periodo(const QString& ano, const QStringList& meses, SqlParams& params)
{
    params.emplace_back(QStringLiteral("ANO"), ano);
    QStringList marcas;
    for (int i = 0; i < meses.size(); ++i) {
        // The mark in the text and the bound name take the same index, so they must be built
        // together.
        marcas << QStringLiteral(":M%1").arg(i);
        params.emplace_back(QStringLiteral("M%1").arg(i), meses.at(i));
    }
    // With two months the condition reads f.ANO_REF = :ANO and f.MES_REF in (:M0, :M1). An empty
    // list would leave in (), which is not valid SQL; gerarEContas stops on an empty list before
    // it gets here.
    return QStringLiteral("f.ANO_REF = :ANO and f.MES_REF in (") + marcas.join(QStringLiteral(", ")) + u')';
}

// The result is in writing order, which differs by variant: by accounting code before 2015, by
// NUM_UG from 2015. Units without organs are left out by the query only before 2015; from 2015
// they are read and dropped when the writing order is built.
std::vector<Unidade> lerUnidades(const DbCtx& c, Variante v)
{
    QryTemp q(c.tx);
    const bool antiga = v == Variante::Ate2014;
    seleciona(q, c,
              QStringLiteral("select u.CODIGO, u.NOME, u.NUM_UG, u.COD_CONTABIL, u.SIGLA, t.NUMERO as TIPO "
                             "from UNIDADES_GESTORAS u left join UG_TIPO_SAGRESPA t on t.CODIGO = u.CD_TIPO_UG_SAGRES ")
                  + (antiga ? QStringLiteral("where exists (select 1 from ORGAO o where o.CD_UG = u.CODIGO) "
                                             "order by u.COD_CONTABIL, u.NOME, u.NUM_UG, t.NUMERO, u.CODIGO, u.SIGLA")
                            : QStringLiteral("order by u.NUM_UG, u.COD_CONTABIL, u.NOME, t.NUMERO, u.CODIGO")));
    std::vector<Unidade> r;
    while (q.next()) {
        Unidade u;
        u.codigo = q.value(QStringLiteral("CODIGO")).toInt();
        u.nome = aparado(q, "NOME");
        u.numUg = aparado(q, "NUM_UG");
        u.codTcm = aparado(q, "COD_CONTABIL");
        u.sigla = aparado(q, "SIGLA");
        u.tipo = aparado(q, "TIPO");
        r.push_back(std::move(u));
    }
    return r;
}

// The organs of every managing unit, each unit's in the order of its court budget units.
QHash<int, std::vector<Orgao>> lerOrgaos(const DbCtx& c)
{
    QryTemp q(c.tx);
    seleciona(q, c,
              QStringLiteral("select o.CD_UG, o.CODIGO, o.NOME, o.NUM_ORGAO, m.NUMERO_ORGAO, m.DESCRICAO from ORGAO o "
                             "left join ORGAO_SAGRESPA s on s.CD_ORGAO = o.CODIGO "
                             "left join ORGAO_MUN_SAGRESPA m on m.CODIGO = s.CD_ORG_MUN_SAGRES "
                             "where o.CD_UG is not null "
                             "order by o.CD_UG, m.NUMERO_ORGAO, o.NUM_ORGAO, o.CODIGO"));
    QHash<int, std::vector<Orgao>> r;
    while (q.next()) {
        Orgao o;
        o.codigo = q.value(QStringLiteral("CODIGO")).toInt();
        o.nome = aparado(q, "NOME");
        o.numOrgao = aparado(q, "NUM_ORGAO");
        o.numeroMun = aparado(q, "NUMERO_ORGAO");
        o.descricaoMun = aparado(q, "DESCRICAO");
        // Appending keeps the query's order within the unit. That order matters from 2015, when
        // the first organ with a court code gives its budget unit the number and description.
        r[q.value(QStringLiteral("CD_UG")).toInt()].push_back(std::move(o));
    }
    return r;
}

// The classified posts: each post's rows of its court classification, in the order the files list them.
QHash<int, std::vector<Cargo>> lerCargosClassificados(const DbCtx& c)
{
    QryTemp q(c.tx);
    seleciona(q, c,
              QStringLiteral("select c.CODIGO, c.NOME, ct.NUMERO, cs.QTDE_VAGAS, cs.NUMERO_ATO, cs.DTA_ATO from CARGOS c "
                             "join CARGO_SAGRESPA cs on cs.CD_CARGO = c.CODIGO "
                             "join CARGO_TIPO_SAGRESPA ct on ct.CODIGO = cs.CD_TP_CARGOSSAGRES "
                             "order by c.CODIGO, c.NOME, ct.NUMERO, cs.QTDE_VAGAS, cs.NUMERO_ATO, cs.DTA_ATO"));
    QHash<int, std::vector<Cargo>> r;
    while (q.next()) {
        Cargo k;
        k.codigo = aparado(q, "CODIGO");
        k.nome = aparado(q, "NOME");
        k.tipo = aparado(q, "NUMERO");
        k.vagas = aparado(q, "QTDE_VAGAS");
        k.ato = aparado(q, "NUMERO_ATO");
        k.dataAto = data(q, "DTA_ATO");
        // The key is the code as a number, to match FOLHA's CD_CARGO, while the Cargo keeps the
        // code as text for the record.
        r[q.value(QStringLiteral("CODIGO")).toInt()].push_back(std::move(k));
    }
    return r;
}

// A small register read whole: its first column (trimmed) to its second.
QHash<QString, QString> lerMapa(const DbCtx& c, const QString& sql)
{
    QryTemp q(c.tx);
    seleciona(q, c, sql);
    QHash<QString, QString> r;
    // Rows with a null key are skipped. When a key repeats after trimming, insert replaces the
    // value, so the last row read wins.
    while (q.next())
        if (!q.value(0).isNull())
            r.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return r;
}

// A value the database may hold as null, ordered as it orders them (null first).
struct Opcional
{
    bool presente = false;
    QString texto;
    // false sorts before true, so a null comes ahead of a present empty text and the two remain
    // different keys.
    bool operator<(const Opcional& o) const { return std::tie(presente, texto) < std::tie(o.presente, o.texto); }
    bool operator==(const Opcional& o) const { return presente == o.presente && texto == o.texto; }
};
// Trimming makes values that differ only in outer spaces equal, so they do not split a pay group.
Opcional opcional(const db::Value& v) { return {!v.isNull(), v.isNull() ? QString() : v.toString().trimmed()}; }

// A pay group of a bond in an organ: the columns that tell its payments apart, in their order.
struct Grupo
{
    QString tipoTcm;
    Opcional processo;
    int cargo = 0;
    Opcional situacao;
    QString fundeb, mes;
    Opcional tipoFolha, tipoDecimo;
    // The order decides what a payment record shows, because only the first group of a payment
    // type and month is written. If a bond has a C and an N payroll in one month, both are payment
    // type 1, and the C group, sorted first, supplies the post, situation, process and source. A
    // new field must therefore be placed here with care.
    bool operator<(const Grupo& o) const
    {
        return std::tie(tipoTcm, processo, cargo, situacao, fundeb, mes, tipoFolha, tipoDecimo)
               < std::tie(o.tipoTcm, o.processo, o.cargo, o.situacao, o.fundeb, o.mes, o.tipoFolha, o.tipoDecimo);
    }
};

// One pay row of the bond being read.
struct LinhaVinculo
{
    // Post and source stay as database values because a null in either keeps the row out of the
    // pay groups. montante is the part handed to the accumulator.
    int orgao = 0;
    bool eventoExiste = false;
    db::Value cargo, fonte;
    RegrasMontantes::Linha montante;
};

// The bond being read: its registers (one row per court situation of the bond), pay rows and per diems.
struct Vinculo
{
    // One object serves all bonds in turn, so the reading loop has to set or clear each of these
    // members on every pass.
    QString matricula, cpf, nome, sexo, pis;
    qint64 pessoa = 0;
    QDate nascimento, admissao, desligamento;
    std::vector<std::pair<Opcional, Opcional>> situacoes; // (process, situation number)
    std::vector<LinhaVinculo> linhas;
    struct Diaria
    {
        QString ato, motivo, destino;
        sys::Currency valor;
        QDate inicio, fim, dataAto, pagamento;
    };
    std::vector<Diaria> diarias;
};

// A bond's records in one budget unit, as the gathering leaves them for the writing: everything
// but the sequences.
struct Entrada
{
    QString matricula, cpf, nome, sexo, nascimento, admissao, demissao, pis;
    struct Pagamento
    {
        Registro041Dados r;
        std::vector<Registro043Dados> detalhes;
    };
    std::vector<Pagamento> pagamentos;
    std::vector<Registro042Dados> diarias;
};

// The raw integer is stored, so an amount comes back exactly, with no decimal conversion.
QDataStream& operator<<(QDataStream& s, const sys::Currency& v) { return s << qint64(v.raw()); }
QDataStream& operator>>(QDataStream& s, sys::Currency& v)
{
    qint64 raw = 0;
    s >> raw;
    v = sys::Currency::fromRaw(raw);
    return s;
}

// The bonds' entries in a temporary file: written as the bonds pass, read back by their place
// when their budget unit is written.
class Reserva
{
public:
    Reserva()
    {
        if (!m_arquivo.open())
            throw textfile::Error(QStringLiteral("Não foi possível criar um arquivo temporário."));
        m_s.setDevice(&m_arquivo);
    }

    // The entry's place in the file.
    qint64 grava(const Entrada& e)
    {
        // Taken before the first byte is written, since this position is the entry's only address.
        // Writing goes on from the current position, so all calls to grava must come before the
        // first le; after a seek back, a write would land on earlier entries.
        const qint64 lugar = m_arquivo.pos();
        // The order and the types here are a format shared with le: a field added or moved in one
        // must be added or moved in the other. The counts go in as qint32 ahead of their lists.
        // The sequences are not stored, as they are not known yet.
        m_s << e.matricula << e.cpf << e.nome << e.sexo << e.nascimento << e.admissao << e.demissao << e.pis
            << qint32(e.pagamentos.size());
        for (const Entrada::Pagamento& p : e.pagamentos) {
            const Registro041Dados& r = p.r;
            m_s << r.tipopagamento << r.dtapagamento << r.remuneracaobase << r.totalgratificacaofuncao
                << r.totaloutrasremuneracoes << r.totaldescontos << r.contriprevidenciaria << r.irrf << r.dependentesIR
                << r.pagfundeb << r.situacao << r.codcargo << r.numprocessotcm << r.descTipoPag
                << qint32(p.detalhes.size());
            for (const Registro043Dados& d : p.detalhes)
                m_s << d.identificador << d.tipogratificacaofuncao << d.gratfuncao << d.tipooutrasremuneracao
                    << d.outrasremuneracao << d.desctpgratfunc << d.desctpoutrem;
        }
        m_s << qint32(e.diarias.size());
        for (const Registro042Dados& d : e.diarias)
            m_s << d.dtapagamento << d.valordiaria << d.numato << d.dataato << d.motivo << d.destino << d.datainicio
                << d.datafim;
        // The stream keeps its first error, so one check after the last field covers the whole
        // entry. A throw here comes before any output file has been opened.
        if (m_s.status() != QDataStream::Ok)
            throw textfile::Error(QStringLiteral("Não foi possível gravar o arquivo temporário %1.").arg(m_arquivo.fileName()));
        return lugar;
    }

    // Reads back into an existing entry and replaces its fields in the order grava wrote them. The
    // records' sequences are not in the file, so the caller has to set them before writing.
    void le(qint64 lugar, Entrada& e)
    {
        // The seek is skipped when the file already stands at the entry, as happens when entries
        // are fetched in the order they were stored.
        if ((m_arquivo.pos() != lugar && !m_arquivo.seek(lugar)) || (m_lendo = true, false))
            throw textfile::Error(QStringLiteral("Não foi possível ler o arquivo temporário %1.").arg(m_arquivo.fileName()));
        qint32 n = 0;
        m_s >> e.matricula >> e.cpf >> e.nome >> e.sexo >> e.nascimento >> e.admissao >> e.demissao >> e.pis >> n;
        // A negative count, turned into size_t, would become a huge size; it is taken as zero
        // instead.
        e.pagamentos.resize(std::size_t(std::max(n, 0)));
        for (Entrada::Pagamento& p : e.pagamentos) {
            Registro041Dados& r = p.r;
            qint32 k = 0;
            m_s >> r.tipopagamento >> r.dtapagamento >> r.remuneracaobase >> r.totalgratificacaofuncao
                >> r.totaloutrasremuneracoes >> r.totaldescontos >> r.contriprevidenciaria >> r.irrf >> r.dependentesIR
                >> r.pagfundeb >> r.situacao >> r.codcargo >> r.numprocessotcm >> r.descTipoPag >> k;
            p.detalhes.resize(std::size_t(std::max(k, 0)));
            for (Registro043Dados& d : p.detalhes)
                m_s >> d.identificador >> d.tipogratificacaofuncao >> d.gratfuncao >> d.tipooutrasremuneracao
                    >> d.outrasremuneracao >> d.desctpgratfunc >> d.desctpoutrem;
        }
        m_s >> n;
        e.diarias.resize(std::size_t(std::max(n, 0)));
        for (Registro042Dados& d : e.diarias)
            m_s >> d.dtapagamento >> d.valordiaria >> d.numato >> d.dataato >> d.motivo >> d.destino >> d.datainicio
                >> d.datafim;
        // Checked after the whole entry has been read; a short or failed read leaves the status
        // different from Ok, and the entry is not used.
        if (m_s.status() != QDataStream::Ok)
            throw textfile::Error(QStringLiteral("Não foi possível ler o arquivo temporário %1.").arg(m_arquivo.fileName()));
    }

private:
    // QTemporaryFile removes its file when it is destroyed, so the stored entries last only as
    // long as this object.
    QTemporaryFile m_arquivo;
    QDataStream m_s;
    bool m_lendo = false;
};

// One output file and its sequence.
struct Arquivo
{
    // Not owned: the writer comes from textfile::Output, which must outlive this struct.
    textfile::Writer* w = nullptr;
    qint64 seq = 0;
    // Counts before returning, so the first record gets 1. Each call uses up a number, so it must
    // be called once for each record written to this file.
    QString proximo() { return QString::number(++seq); }
    void escreve(const QString& linha) { w->write(linha); }
};

// `linha` with the sequence field (10 digits from its 4th character) set to `sequencial`.
QString comSequencial(QString linha, const QString& sequencial)
{
    // Exactly ten characters are replaced by ten, so the columns after the sequence do not move:
    // sequence 7 goes in as 0000000007.
    linha.replace(3, 10, sequencial.rightJustified(10, u'0'));
    return linha;
}

textfile::Writer& abrir(textfile::Output& saida, const QString& caminho)
{
    // The folder must exist before the file is opened. mkpath creates missing parents too and
    // succeeds when the folder is already there, so only a real failure reaches the throw.
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (!QDir().mkpath(pasta))
        throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta)));
    return saida.open(caminho);
}

// The payment type as a 041 record carries it, with its description; Entrada::Pagamento is the
// whole payment.
struct Pagamento
{
    QString tipo, descricao;
};
// D with TIPODECIMO A gives 2, any other D gives 3, and the remaining types, N and C, both give 1.
// A bond can thus have up to three payments in a month, and N and C payrolls of one month share
// one.
Pagamento tipoPagamento(const Grupo& g)
{
    if (g.tipoTcm == u"D") {
        if (g.tipoDecimo.texto == u"A")
            return {QStringLiteral("2"), QStringLiteral("ADIANTAMENTO DE 13º SALÁRIO")};
        return {QStringLiteral("3"), QStringLiteral("PARCELA FINAL OR INTEGRAL DO 13º SALÁRIO")};
    }
    return {QStringLiteral("1"), QStringLiteral("REMUNERAÇÃO MENSAL")};
}

} // namespace geracao_econtas

using namespace geracao_econtas;

// A text comparison, right for four-digit years: 2014 sorts before 2015. gerarEContas calls it
// before checking the year, but throws on a malformed one before using the result to read
// anything.
Variante varianteDe(const QString& ano) { return ano < QLatin1String("2015") ? Variante::Ate2014 : Variante::Desde2015; }

// Takes the second and third characters, so a value of the form x02 gives 02.
QString numeroQuadrimestre(const QString& competencia) { return competencia.mid(1, 2); }

// A register with no row leaves its fields empty instead of raising an error. Only the parts that
// become folder or file names are checked here.
Identificacao lerIdentificacao(const DbCtx& c, Variante v)
{
    Identificacao id;
    QryTemp q(c.tx);
    seleciona(q, c, QStringLiteral("select first 1 RAZAO_SOCIAL, INSCRICAO, COD_IBGE from ENTIDADE where ENT_PADRAO = 'S'"));
    QString ibge;
    if (q.next()) {
        id.razaoSocial = aparado(q, "RAZAO_SOCIAL");
        id.cnpj = aparado(q, "INSCRICAO");
        ibge = aparado(q, "COD_IBGE");
    }
    seleciona(q, c, QStringLiteral("select NOME_MUNICIPIO from MUNICIPIO where COD_IBGE = :C"), {{QStringLiteral("C"), ibge}});
    // Inner spaces go too, because the name is part of the folder and file names.
    if (q.next())
        id.nomeMunicipio = texto(q, "NOME_MUNICIPIO").remove(u' ');
    seleciona(q, c, QStringLiteral("select first 1 CD_ORG_TCMPA, COD_MUN from PARAMS_SYSTEM"));
    db::Value orgao;
    QString codMun;
    if (q.next()) {
        orgao = q.value(QStringLiteral("CD_ORG_TCMPA"));
        codMun = aparado(q, "COD_MUN");
    }
    QString numero;
    // Without an organ in the parameters the number stays empty; from 2015 it then becomes 000000
    // through codigo6.
    if (!orgao.isNull()) {
        seleciona(q, c, QStringLiteral("select NUMERO_ORGAO from ORGAO_MUN_SAGRESPA where CODIGO = :C"),
                  {{QStringLiteral("C"), orgao}});
        if (q.next())
            numero = aparado(q, "NUMERO_ORGAO");
    }
    if (v == Variante::Desde2015) {
        id.codigoMunicipio = ibge.left(6);
        // A number 1401 is filled to 0001401 and cut to 000140: the last digit is dropped, not the
        // first.
        id.orgaoTcm = codigo6(numero);
    } else {
        id.codigoMunicipio = codMun;
        id.orgaoTcm = numero;
        // Checked with its PA prefix, because that is the folder name pastaEContas will build.
        // From 2015 the organ code is not part of the path.
        data::exigirComponente(QStringLiteral("PA") + id.orgaoTcm, QStringLiteral("O código do órgão no TCM"));
    }
    data::exigirComponente(id.nomeMunicipio, QStringLiteral("O nome do município"));
    return id;
}

// The result ends in a slash, so callers append names directly. Root /dados gives
// /dados/econtas/2014/PA12/ for organ 12 before 2015, and /dados/econtas/Cidade/2016/ from 2015.
QString pastaEContas(const QString& raiz, const Identificacao& id, const QString& ano, Variante v)
{
    QString base = raiz;
    // An empty root stays empty, which gives a relative path; adding a slash would point to the
    // root of the file system.
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    if (v == Variante::Ate2014)
        return base + QStringLiteral("econtas/") + ano + QStringLiteral("/PA") + id.orgaoTcm + u'/';
    return base + QStringLiteral("econtas/") + id.nomeMunicipio + u'/' + ano + u'/';
}

// Runs in a fixed order: checks, registers, gathering, writing order, writing, commit. The writing
// relies on the gathering being complete, because the 030 records of an organ list posts found in
// the pay rows of any bond.
ResultadoGeracao gerarEContas(const DbCtx& c, const ParametrosGeracao& p, data::AndamentoExportacao& andamento,
                              const ColetorResumo& resumo, const textfile::Output::Rename& renomear)
{
    const Variante v = varianteDe(p.ano);
    const bool antiga = v == Variante::Ate2014;
    const QStringList meses = mesesQuadrimestre(p.competencia);
    // The first and last month and the SQL list of months below all need at least one month.
    if (meses.isEmpty())
        throw textfile::Error(kSelecioneQuadrimestre);
    // The dates built from the year, and the comparison that chose the variant, hold only for four
    // digits.
    if (p.ano.size() != 4 || !std::all_of(p.ano.cbegin(), p.ano.cend(), [](QChar ch) { return ch.isDigit(); }))
        throw textfile::Error(QStringLiteral("Ano inválido: %1.").arg(p.ano));
    data::exigirComponente(p.ano, QStringLiteral("O ano"));

    // The registers, small whatever the number of bonds.
    const Identificacao id = lerIdentificacao(c, v);
    const std::vector<Unidade> unidades = lerUnidades(c, v);
    const QHash<int, std::vector<Orgao>> orgaos = lerOrgaos(c);
    // Codes that become folder and file names are checked before any pay row is read, so a bad one
    // stops the run early. Units without organs write no file and are skipped; the acronym is in
    // the file name only before 2015.
    for (const Unidade& u : unidades) {
        if (!orgaos.contains(u.codigo))
            continue;
        data::exigirComponente(QStringLiteral("UG") + u.codTcm, QStringLiteral("O código contábil da unidade gestora"));
        if (antiga)
            data::exigirComponente(u.sigla, QStringLiteral("A sigla da unidade gestora"));
    }
    const QHash<int, std::vector<Cargo>> cargosClassificados = lerCargosClassificados(c);
    // Payroll types outside N, C and D are missing from this map, so their rows form no pay group,
    // although they still reach the accumulator.
    const QHash<QString, QString> tiposTcm =
        lerMapa(c, QStringLiteral("select COD_TIPO, COD_TIPO_TCM from TIPO_FOLHA_TCM where COD_TIPO_TCM in ('N', 'C', 'D')"));
    // The value is the source mark of the payment record: 2 when FUNDEB is S, 1 otherwise, null
    // included.
    const QHash<QString, QString> fontes =
        lerMapa(c, QStringLiteral("select CODIGO, iif(FUNDEB = 'S', '2', '1') from FONTE"));
    const RegrasMontantes regras(c, p.ano, meses);

    // The units with organs and their budget units, in writing order: from 2015 the organs of a
    // unit with one court code form one budget unit, before 2015 each organ is one. Each organ's
    // place: its budget unit's number in that order and its place in the budget unit.
    struct UnidadeComOrgaos
    {
        // Points into unidades, which is not changed after this.
        const Unidade* u;
        std::vector<UnidadeOrcamentaria> uos;
    };
    std::vector<UnidadeComOrgaos> escrita;
    for (const Unidade& u : unidades) {
        const auto itOrg = orgaos.constFind(u.codigo);
        if (itOrg == orgaos.cend() || itOrg->empty())
            continue;
        std::vector<UnidadeOrcamentaria> uos;
        for (const Orgao& o : *itOrg) {
            if (!antiga) {
                // Only this unit's budget units are searched, so an equal court code in another
                // managing unit makes a separate one. Court numbers 0201001 and 0201002 both give
                // 020100 and share a budget unit, which keeps the number and description of its
                // first organ.
                const QString cod = codigo6(o.numeroMun);
                auto it = std::find_if(uos.begin(), uos.end(), [&](const UnidadeOrcamentaria& x) { return x.codigo == cod; });
                if (it != uos.end()) {
                    it->orgaos.push_back(&o);
                    continue;
                }
                uos.push_back({o.numOrgao, o.descricaoMun, cod, {&o}});
            } else {
                uos.push_back({o.numOrgao, o.nome, o.numeroMun, {&o}});
            }
        }
        escrita.push_back({&u, std::move(uos)});
    }
    struct Lugar
    {
        // uo is an index into ordemUos, posicao an index into that budget unit's organs; they let
        // a pay row's organ be placed without a search.
        int uo = 0, posicao = 0;
    };
    QHash<int, Lugar> lugares;
    // Points into escrita, so escrita must not grow once this is filled.
    std::vector<const UnidadeOrcamentaria*> ordemUos;
    for (const UnidadeComOrgaos& e : escrita)
        for (const UnidadeOrcamentaria& uo : e.uos) {
            for (std::size_t i = 0; i < uo.orgaos.size(); ++i)
                lugares.insert(uo.orgaos[i]->codigo, {int(ordemUos.size()), int(i)});
            ordemUos.push_back(&uo);
        }

    // Gathering: the bonds, the period's pay rows and its per diems, three reads in registration
    // order merged here; each bond's entries (one per budget unit it is listed in) go to a
    // temporary file as the bond passes, and the posts paid in each organ are noted.
    Reserva reserva;
    struct Aparicao
    {
        int orgao = 0;  // the organ the bond is listed under
        qint64 lugar = 0; // its entry in the temporary file
    };
    struct Indice
    {
        QString matricula;
        std::size_t primeira = 0, quantas = 0; // its appearances
    };
    // The appearances of one bond lie next to each other here, so an Indice needs only the start
    // and the length of its run.
    std::vector<Aparicao> aparicoesGravadas;
    std::vector<Indice> indice; // in registration order
    std::map<int, std::set<int>> cargosPagos; // organ -> posts paid in the period
    SqlParams params;
    const QString filtro = periodo(p.ano, meses, params);
    QryTemp qv(c.tx), qf(c.tx), qd(c.tx);
    // The left joins give one row per court situation, and the order brings the rows of a bond
    // together. A bond whose person is not in FUNCIONARIO does not come out at all.
    seleciona(qv, c,
              QStringLiteral("select v.MATRICULA, p.NOME, v.CD_FUNCIONA, p.CPF, p.SEXO, p.DATANASC, v.DAT_ADMISS, "
                             "v.DATA_DESLIG, p.PIS_PASEP, vs.NUMPROCESSTCMPA, s.NUMERO, s.CODIGO "
                             "from VINCULOS_FUNCIONARIO v join FUNCIONARIO p on p.MATRICULA = v.CD_FUNCIONA "
                             "left join VINC_FUNC_SAGRESPA vs on vs.MATRICULA = v.MATRICULA "
                             "left join SIT_FUNC_SAGRESPA s on s.CODIGO = vs.CD_SITFUNCSAGRES "
                             "where v.MATRICULA is not null order by v.MATRICULA"));
    // The pay rows of each bond in the bonds' order: the bonds read in the order of the
    // registration index, each one's rows of the period found through the index on FOLHA's
    // registration and period, so that the period's rows are neither sorted nor held.
    seleciona(qf, c,
              QStringLiteral("select v.MATRICULA, f.CD_ORGAO, f.MES_REF, f.TIPOFOLHA, f.TIPODECIMO, f.CD_PROVENTO, "
                             "f.VL_TOTAL_PRO, f.VL_TOTAL_DSP, f.TIPOPROV, f.CPROV, f.CD_CARGO, f.CD_FONTE "
                             "from VINCULOS_FUNCIONARIO v join FOLHA f on f.MATRICULA = v.MATRICULA "
                             "where v.MATRICULA is not null and ")
                  + filtro + QStringLiteral(" order by v.MATRICULA"),
              params);
    {
        const int ultimo = meses.last().toInt();
        const QDate inicio(p.ano.toInt(), meses.first().toInt(), 1);
        // The first day of the next month minus one day, which also works for December. Months 05
        // to 08 of 2016 give 2016-05-01 to 2016-08-31, both ends included.
        const QDate fim = QDate(p.ano.toInt(), ultimo, 1).addMonths(1).addDays(-1);
        seleciona(qd, c,
                  QStringLiteral("select v.MATRICULA, d.VALOR, d.ATO, d.MOTIVO, d.DESTINO, d.INICIO, d.FIM, d.DTA_ATO, "
                                 "d.DTA_PAG from DIARIAS d join VINCULOS_FUNCIONARIO v on v.MATRICULA = d.MATRICULA "
                                 "join FUNCIONARIO p on p.MATRICULA = v.CD_FUNCIONA "
                                 "where d.DTA_PAG between :INI and :FIM order by v.MATRICULA, d.CODIGO"),
                  {{QStringLiteral("INI"), inicio}, {QStringLiteral("FIM"), fim}});
    }
    // Columns are read by position from here on, so the select lists above and these indexes must
    // change together.
    const auto valor = [](const QryTemp& q, int i) {
        const db::Value x = q.value(i);
        return x.isNull() ? sys::Currency() : x.toCurrency();
    };
    const auto dia = [](const QryTemp& q, int i) {
        const db::Value x = q.value(i);
        return x.isNull() ? QDate() : x.toDate();
    };
    // Called on each pay row before any filter on the bond, so a post is noted even when the bond
    // itself is left out of the files.
    const auto cargoPago = [&](const QryTemp& q) {
        if (!q.value(10).isNull())
            cargosPagos[q.value(1).toInt()].insert(int(q.value(10).toInt()));
    };

    const QDate ano1(p.ano.toInt(), 1, 1);
    RegrasMontantes::Acumulador acumulado(regras);
    // Each flag says that its query stands on a row not used yet, and the key holds that row's
    // registration. Flag and key must move together with next().
    bool temV = qv.next(), temF = qf.next(), temD = qd.next();
    QString chaveF = temF ? qf.value(0).toString() : QString(), chaveD = temD ? qd.value(0).toString() : QString();
    Vinculo b;
    // Filled anew for each budget unit, and used again as the reading buffer during the writing.
    Entrada e;
    while (temV) {
        b.matricula = qv.value(0).toString();
        b.nome = qv.value(1).toString().trimmed();
        b.pessoa = qv.value(2).toInt();
        b.cpf = qv.value(3).toString();
        // Any value other than M or F, null included, leaves the code empty.
        const QString sexo = qv.value(4).toString().trimmed().toUpper();
        b.sexo = sexo == u"M" ? QStringLiteral("1") : sexo == u"F" ? QStringLiteral("2") : QString();
        b.nascimento = dia(qv, 5);
        b.admissao = dia(qv, 6);
        b.desligamento = dia(qv, 7);
        b.pis = qv.value(8).toString().trimmed();
        b.situacoes.clear();
        // Takes all rows of the bond and stops on the first row of the next one, which the outer
        // loop then starts from.
        do {
            // A row without a matching situation is not kept. A bond left with no situation forms
            // no pay groups, so it is listed without payments.
            if (!qv.value(11).isNull())
                b.situacoes.emplace_back(opcional(qv.value(9)), opcional(qv.value(10)));
            temV = qv.next();
        } while (temV && qv.value(0).toString() == b.matricula);

        // Pay rows of no bond count for their posts only.
        b.linhas.clear();
        // Merge step: for bond 20 and pay rows 10, 20, 20, 30, row 10 only has its post noted,
        // both 20s are kept and 30 waits for the next bond. The comparison must follow the
        // database's order, in which both reads are sorted; another order could stop too soon or
        // pass over rows that belong to the bond.
        for (int dif = 0; temF && (dif = data::compararTextoComoBanco(chaveF, b.matricula)) <= 0;) {
            cargoPago(qf);
            if (dif == 0)
                b.linhas.push_back({int(qf.value(1).toInt()), regras.eventoExiste(qf.value(5).toInt()), qf.value(10),
                                    qf.value(11),
                                    {qf.value(2).toString(), qf.value(3), qf.value(4), qf.value(5), qf.value(6),
                                     qf.value(7), qf.value(8), qf.value(9)}});
            if ((temF = qf.next()))
                chaveF = qf.value(0).toString();
        }
        b.diarias.clear();
        // The same merge for per diems. Rows below the bond are dropped, and rows after the last
        // bond are not read, as there is no bond to list them under.
        for (int dif = 0; temD && (dif = data::compararTextoComoBanco(chaveD, b.matricula)) <= 0;) {
            if (dif == 0)
                b.diarias.push_back({qd.value(2).toString().trimmed(), qd.value(3).toString().trimmed(),
                                     qd.value(4).toString().trimmed(), valor(qd, 1), dia(qd, 5), dia(qd, 6), dia(qd, 7),
                                     dia(qd, 8)});
            if ((temD = qd.next()))
                chaveD = qd.value(0).toString();
        }
        // Must stay after both merges, so that the rows of a bond left out here are already used
        // up. A bond with per diems but no pay rows in the period is left out as well.
        if (b.linhas.empty() || (p.semPisPasep && b.pis.isEmpty()))
            continue;

        // The budget units the bond is listed in (with an existing event paid in one of their
        // organs), each with the first of those organs.
        std::map<int, int> aparicoes;
        for (const LinhaVinculo& l : b.linhas) {
            // An organ without a managing unit has no place, so its rows do not make the bond
            // appear anywhere.
            const auto it = lugares.constFind(l.orgao);
            if (!l.eventoExiste || it == lugares.cend())
                continue;
            // The map keeps the budget units in writing order. Rows in the organs at places 2 and
            // 0 of one budget unit leave 0, whatever order the rows came in.
            const auto [a, novo] = aparicoes.emplace(it->uo, it->posicao);
            if (!novo)
                a->second = std::min(a->second, it->posicao);
        }
        // No index entry is made for such a bond, so the later read by name passes it over.
        if (aparicoes.empty())
            continue;

        // Its pay groups in each organ: only classified payroll types, sources, posts and situations.
        acumulado.limpa();
        std::map<int, std::set<Grupo>> grupos;
        for (const LinhaVinculo& l : b.linhas) {
            // Every row goes to the accumulator, ahead of the filters below, which decide only
            // which pay groups exist.
            acumulado.adiciona(l.montante);
            if (!lugares.contains(l.orgao) || l.montante.tipoFolha.isNull() || l.fonte.isNull() || l.cargo.isNull())
                continue;
            const auto tcm = tiposTcm.constFind(l.montante.tipoFolha.toString().trimmed());
            const auto fonte = fontes.constFind(l.fonte.toString().trimmed());
            const int cargo = int(l.cargo.toInt());
            if (tcm == tiposTcm.cend() || fonte == fontes.cend() || !cargosClassificados.contains(cargo))
                continue;
            // Each row is paired with each situation, and the set drops repeats: two rows alike in
            // all the group's columns, for a bond with two situations, give two groups, not four.
            for (const auto& [processo, situacao] : b.situacoes)
                grupos[l.orgao].insert({*tcm, processo, cargo, situacao, *fonte, l.montante.mes.trimmed(),
                                        opcional(l.montante.tipoFolha), opcional(l.montante.tipoDecimo)});
        }

        QString demissao = dataEContas(b.desligamento);
        // From 2015 the date is shown only when it falls in the period. With months 05 to 08 of
        // 2016, 2016-06-10 stays and 2016-09-01 becomes kDataVazia. The month is padded to two
        // digits, so June is looked up as 06.
        if (!antiga
            && !(b.desligamento.isValid() && b.desligamento.year() == ano1.year()
                 && meses.contains(QStringLiteral("%1").arg(b.desligamento.month(), 2, 10, QLatin1Char('0')))))
            demissao = kDataVazia;
        QSet<QString> pagamentosVistos, diariasVistas; // this bond's: payment type and month; act
        // Walked in writing order with the seen sets shared, so the first budget unit with a group
        // for a payment type and month takes that payment. Later budget units still list the bond,
        // but without it.
        for (const auto& [indice, posicao] : aparicoes) {
            const UnidadeOrcamentaria& uo = *ordemUos[std::size_t(indice)];
            e.matricula = b.matricula.trimmed();
            e.cpf = antiga ? b.cpf : FuncaoGeral::ExtraiNumeros(b.cpf);
            e.nome = b.nome;
            e.sexo = b.sexo;
            e.nascimento = dataEContas(b.nascimento);
            e.admissao = dataEContas(b.admissao);
            e.demissao = demissao;
            e.pis = b.pis;
            // Its payments: one per payment type and month, wherever first found.
            e.pagamentos.clear();
            for (const Orgao* o : uo.orgaos) {
                const auto itG = grupos.find(o->codigo);
                if (itG == grupos.end())
                    continue;
                for (const Grupo& g : itG->second) {
                    // The type is worked out before the check because different groups can give
                    // the same one; the first group in the set's order describes the payment.
                    const Pagamento tp = tipoPagamento(g);
                    if (!insere(pagamentosVistos, tp.tipo + u'|' + g.mes))
                        continue;
                    // The group passes only its month and payment type, so the amounts do not
                    // depend on which post or situation came first.
                    const MontantesPagamento m = acumulado.pagamento(b.matricula, b.pessoa, g.mes, tp.tipo, {});
                    // From 2015 a payment needs one of these three amounts above zero; deductions
                    // alone do not make a record. Its type and month are already marked as seen,
                    // so a later group does not ask again.
                    if (!antiga && !(m.remuneracaoBase > sys::Currency() || m.gratificacoes > sys::Currency()
                                     || m.outrasRemuneracoes > sys::Currency()))
                        continue;
                    Entrada::Pagamento pg;
                    Registro041Dados& r = pg.r;
                    r.tipopagamento = tp.tipo;
                    // The last day of the payment month: month 02 of 2016 gives 29 February.
                    r.dtapagamento = dataEContas(QDate(ano1.year(), g.mes.toInt(), 1).addMonths(1).addDays(-1));
                    r.remuneracaobase = m.remuneracaoBase;
                    r.totalgratificacaofuncao = m.gratificacoes;
                    r.totaloutrasremuneracoes = m.outrasRemuneracoes;
                    r.totaldescontos = m.descontos;
                    r.contriprevidenciaria = m.previdencia;
                    r.irrf = m.irrf;
                    r.dependentesIR = QString::number(m.dependentesIR);
                    r.pagfundeb = g.fundeb;
                    r.situacao = g.situacao.texto;
                    r.codcargo = QString::number(g.cargo);
                    r.numprocessotcm = g.processo.texto;
                    r.descTipoPag = tp.descricao;
                    // The details are numbered from 1 again in each payment. Their sequence, the
                    // first field, stays empty until the writing.
                    int ordem = 0;
                    for (const DetalheGratificacao& d : m.detalhes)
                        pg.detalhes.push_back({{}, QString::number(++ordem), d.tpGratFunc, d.gratFunc, d.tpOutRem,
                                               d.outrasRem, d.descTpGratFunc, d.descTpOutRem});
                    e.pagamentos.push_back(std::move(pg));
                }
            }
            // Its per diems: from 2015 once per act, before 2015 every row under every organ.
            e.diarias.clear();
            // From 2015 the acts seen are shared by the bond's budget units, so a per diem goes to
            // the first of them only, and rows with an empty act count as one act. Before 2015 the
            // full list is repeated in each entry.
            for (const Vinculo::Diaria& d : b.diarias) {
                if (!antiga && !insere(diariasVistas, d.ato))
                    continue;
                e.diarias.push_back({{}, dataEContas(d.pagamento), d.valor, d.ato, dataEContas(d.dataAto), d.motivo,
                                     d.destino, dataEContas(d.inicio), dataEContas(d.fim)});
            }
            // The entry is filed under the bond's first organ in this budget unit, which places it
            // among the others when writing.
            aparicoesGravadas.push_back({uo.orgaos[std::size_t(posicao)]->codigo, reserva.grava(e)});
        }
        // The loop above added one appearance per budget unit, so the bond's run is the tail of
        // the list: with 12 stored and 2 of this bond, it starts at 10. The registration is kept
        // untrimmed, as the search below compares it with the database's value.
        indice.push_back({b.matricula, aparicoesGravadas.size() - aparicoes.size(), aparicoes.size()});
    }
    // Pay rows after the last bond still count for the posts of their organ.
    while (temF) {
        cargoPago(qf);
        temF = qf.next();
    }
    qv.close();
    qf.close();
    qd.close();

    // The entries in writing order: by budget unit, organ and the bond's name (the bonds of one
    // name put in registration order here).
    std::map<int, std::vector<qint64>> porOrgao; // organ -> its entries, by name
    {
        // The binary search works because indice was filled in registration order and is searched
        // with the same comparison. A bond left out of the gathering is not found and adds
        // nothing.
        const auto anota = [&](const QString& m) {
            const auto it = std::lower_bound(indice.cbegin(), indice.cend(), m, [](const Indice& x, const QString& y) {
                return data::compararTextoComoBanco(x.matricula, y) < 0;
            });
            if (it == indice.cend() || data::compararTextoComoBanco(it->matricula, m) != 0)
                return;
            for (std::size_t i = it->primeira; i < it->primeira + it->quantas; ++i)
                porOrgao[aparicoesGravadas[i].orgao].push_back(aparicoesGravadas[i].lugar);
        };
        QString nome;
        QStringList homonimos;
        // The read by name leaves the order within one name open, so the registrations of a name
        // are held back and sorted before they are noted. This keeps the files the same from run
        // to run.
        const auto fechaNome = [&] {
            std::stable_sort(homonimos.begin(), homonimos.end(),
                             [](const QString& a, const QString& b) { return data::compararTextoComoBanco(a, b) < 0; });
            for (const QString& m : homonimos)
                anota(m);
            homonimos.clear();
        };
        // The person's key as an expression, so that the people are read in the order of the name
        // index, each with its bonds, and nothing is sorted.
        QryTemp qn(c.tx);
        seleciona(qn, c,
                  QStringLiteral("select p.NOME, v.MATRICULA from FUNCIONARIO p "
                                 "join VINCULOS_FUNCIONARIO v on v.CD_FUNCIONA = p.MATRICULA + 0 "
                                 "where v.MATRICULA is not null order by p.NOME"));
        while (qn.next()) {
            const QString n = qn.value(0).toString();
            // Names are compared as the database does, so names it holds as equal, and may return
            // mixed, stay in one group.
            if (!homonimos.isEmpty() && data::compararTextoComoBanco(n, nome) != 0)
                fechaNome();
            nome = n;
            homonimos << qn.value(1).toString();
        }
        // The last name has no following row to close it; with no rows at all this does nothing.
        fechaNome();
    }
    indice = {};
    aparicoesGravadas = {};

    // Writing.
    const QString pasta = pastaEContas(p.raiz, id, p.ano, v);
    const QString nn = numeroQuadrimestre(p.competencia);
    // Shared by all file names, for example Cidade_quad_02_2016.
    const QString prefixo = id.nomeMunicipio + QStringLiteral("_quad_") + nn + u'_' + p.ano;
    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    ResultadoGeracao resultado;

    // The header data common to all files; each unit's file works on a copy, with its own
    // sequence.
    Registro000Dados cab;
    cab.exercicio = p.ano;
    cab.codigomunicipio = id.codigoMunicipio;
    cab.versaolayout = versaoLayout(p.ano);
    cab.codorgaotcm = id.orgaoTcm;
    cab.competencia = p.competencia;
    cab.datageracao = p.hoje.toString(QStringLiteral("ddMMyyyy"));
    cab.retificadora = antiga ? QStringLiteral("1") : QStringLiteral(" ");
    // Fifty characters wide in both variants: zeros before 2015, the entity's name padded with
    // spaces from 2015.
    cab.usoorgao = antiga ? QString(50, u'0') : id.razaoSocial.leftJustified(50, u' ');

    // Stays open through the whole loop over the units, since each of them adds its records here.
    Arquivo cons{&abrir(saida, pasta + QStringLiteral("Consolidado/") + prefixo + QStringLiteral("_ConsolidadoPM.txt"))};
    cab.sequencial = cons.proximo();
    cons.escreve(Registro000(cab));

    for (const UnidadeComOrgaos& uc : escrita) {
        const Unidade& u = *uc.u;
        // Before 2015 the acronym closes the name, as in UG12/Cidade_quad_02_2014_UG12_ABC.txt;
        // from 2015 it ends at UG12.
        const QString nomeArquivo = pasta + QStringLiteral("UG") + u.codTcm + u'/' + prefixo + QStringLiteral("_UG")
                                    + u.codTcm + (antiga ? u'_' + u.sigla : QString()) + QStringLiteral(".txt");
        Arquivo ug{&abrir(saida, nomeArquivo)};
        Registro000Dados cabUg = cab;
        // From 2015 the header of a unit's file carries the unit's own code, cut to 6 characters,
        // in place of the entity's.
        if (!antiga)
            cabUg.codorgaotcm = u.codTcm.left(6);
        cabUg.sequencial = ug.proximo();
        ug.escreve(Registro000(cabUg));

        // A record to the consolidated file (with its summary line), then to the unit's.
        const auto ambos = [&](const QString& tipo, const std::function<Linha(Arquivo&)>& monta) {
            // monta runs once per file, because each call takes the next sequence of the file it
            // is given. It must have no other lasting effect, or that would happen twice.
            const Linha l = monta(cons);
            cons.escreve(l.registro);
            if (resumo)
                resumo(tipo, l.relatorio);
            ug.escreve(monta(ug).registro);
        };
        // The same for a record whose two lines differ only in their sequence: the unit's line is
        // the consolidated one with the unit file's sequence.
        const auto ambosMesmaLinha = [&](const QString& tipo, const Linha& l) {
            // The caller has already taken the consolidated file's sequence to build the line; the
            // unit's is taken here, so the caller must not advance it too.
            cons.escreve(l.registro);
            if (resumo)
                resumo(tipo, l.relatorio);
            ug.escreve(comSequencial(l.registro, ug.proximo()));
        };

        const auto registro010 = [&](Arquivo& a) {
            // The unit is identified by NUM_UG before 2015 and by its database code from 2015.
            return Registro010({a.proximo(), antiga ? u.numUg : QString::number(u.codigo), u.nome.left(60), u.tipo,
                                u.codTcm, id.cnpj});
        };
        // From 2015 this record goes only to the unit's file, so the consolidated file uses no
        // sequence for it; the summary then takes its line from the unit's record.
        if (antiga) {
            ambos(QStringLiteral("010"), registro010);
        } else {
            const Linha l = registro010(ug);
            ug.escreve(l.registro);
            if (resumo)
                resumo(QStringLiteral("010"), l.relatorio);
        }

        for (const UnidadeOrcamentaria& uo : uc.uos) {
            ambos(QStringLiteral("020"), [&](Arquivo& a) {
                return Registro020({a.proximo(), uo.numero, uo.nome, uo.codigo});
            });
            QSet<QString> cargosVistos;
            for (const Orgao* o : uo.orgaos) {
                const auto itC = cargosPagos.find(o->codigo);
                if (itC == cargosPagos.end())
                    continue;
                // A post paid but not classified finds an empty list here and writes nothing.
                for (const int cargo : itC->second)
                    for (const Cargo& k : cargosClassificados.value(cargo)) {
                        // From 2015 a post is written once per budget unit, even when paid in
                        // several of its organs, and only with its first classification row.
                        // Before 2015 all its rows are written.
                        if (!antiga && !insere(cargosVistos, k.codigo))
                            continue;
                        ambos(QStringLiteral("030"), [&](Arquivo& a) {
                            return Registro030({a.proximo(), k.codigo, k.nome, k.tipo, k.vagas, k.ato, k.dataAto});
                        });
                    }
            }

            // The bonds of the budget unit, once each, by organ and name.
            qint64 total = 0, n = 0;
            // Added up ahead of the writing because the progress needs its total from the first
            // bond on.
            for (const Orgao* o : uo.orgaos)
                if (const auto it = porOrgao.find(o->codigo); it != porOrgao.end())
                    total += qint64(it->second.size());
            const QString status = QStringLiteral(" Status: Gerando arquivo \r Unid. Gestora  ") + u.nome
                                   + QStringLiteral("\r Unid. Orç. ") + uo.nome + QStringLiteral("\r Funcionário ");
            for (const Orgao* o : uo.orgaos) {
                const auto it = porOrgao.find(o->codigo);
                if (it == porOrgao.end())
                    continue;
                for (const qint64 lugar : it->second) {
                    // Fetches one entry at a time, so memory holds the places of all entries but
                    // the data of only one.
                    reserva.le(lugar, e);
                    data::avancar(andamento, status, ++n, total);
                    // Built separately for each file because more than the sequence differs. In
                    // the consolidated file the identifier is the record's own sequence; in the
                    // unit's file it is the trimmed registration before 2015 and that file's
                    // sequence from 2015.
                    ambos(QStringLiteral("040"), [&](Arquivo& a) {
                        const QString seq = a.proximo();
                        const QString ident = (antiga && &a == &ug) ? e.matricula : seq;
                        return Registro040({seq, ident, e.cpf, e.nome, e.sexo, e.nascimento, e.admissao, e.demissao, e.pis},
                                           &a == &cons);
                    });
                    // Counts listings, not distinct bonds: a bond in two budget units adds two.
                    ++resultado.vinculos;
                    // The order of the records matters: each 041 is followed at once by its own
                    // 043 details, and the per diems come after the last payment.
                    for (Entrada::Pagamento& pg : e.pagamentos) {
                        // The consolidated sequence is taken just before the line is built, so
                        // numbers follow the order of writing.
                        pg.r.sequencial = cons.proximo();
                        ambosMesmaLinha(QStringLiteral("041"), Registro041(pg.r));
                        for (Registro043Dados& d : pg.detalhes) {
                            d.sequencial = cons.proximo();
                            ambosMesmaLinha(QStringLiteral("043"), Registro043(d));
                        }
                    }
                    for (Registro042Dados& d : e.diarias) {
                        d.sequencial = cons.proximo();
                        ambosMesmaLinha(QStringLiteral("042"), Registro042(d));
                    }
                }
            }
        }
        // The closing record takes the file's last sequence, so nothing may be written to the
        // unit's file after it.
        ug.escreve(Registro999(ug.proximo()));
    }
    // Closes the consolidated file only after the last unit, as the loop above keeps adding to it.
    cons.escreve(Registro999(cons.proximo()));
    // Reached only when all the files have been written to their closing record; an exception
    // earlier leaves commit uncalled.
    resultado.arquivos = saida.commit();
    return resultado;
}

} // namespace courts::econtas
