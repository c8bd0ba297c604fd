#include "courts/GeracaoEContas.h"

#include "courts/MontantesEContas.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "platform/textfile/Writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace courts::econtas {

using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace geracao_econtas {

QString texto(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }
QString aparado(const QryTemp& q, const char* coluna) { return texto(q, coluna).trimmed(); }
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

struct Unidade
{
    int codigo = 0;
    QString nome, numUg, codTcm, sigla, tipo;
};

struct Orgao
{
    int codigo = 0;
    QString nome, numOrgao, numeroMun, descricaoMun;
};

struct Cargo
{
    QString codigo, nome, tipo, vagas, ato;
    QDate dataAto;
};

struct Vinculo
{
    QString matricula, cpf, nome, sexo, pis;
    qint64 pessoa = 0;
    QDate nascimento, admissao, desligamento;
};

struct Grupo
{
    QString tipoTcm, processo, cargo, situacao, fundeb, mes, tipoDecimo;
};

struct Diaria
{
    QString ato, motivo, destino;
    sys::Currency valor;
    QDate inicio, fim, dataAto, pagamento;
};

// The budget unit as the files show it: from 2015 the organs of a unit with one court code,
// before 2015 one organ.
struct UnidadeOrcamentaria
{
    QString numero, nome, codigo;
    std::vector<const Orgao*> orgaos;
};

// The period's condition on FOLHA f, with the year and months bound.
QString periodo(const QString& ano, const QStringList& meses, SqlParams& params)
{
    params.emplace_back(QStringLiteral("ANO"), ano);
    QStringList marcas;
    for (int i = 0; i < meses.size(); ++i) {
        marcas << QStringLiteral(":M%1").arg(i);
        params.emplace_back(QStringLiteral("M%1").arg(i), meses.at(i));
    }
    return QStringLiteral("f.ANO_REF = :ANO and f.MES_REF in (") + marcas.join(QStringLiteral(", ")) + u')';
}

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
        r[q.value(QStringLiteral("CD_UG")).toInt()].push_back(std::move(o));
    }
    return r;
}

// The classified posts paid in each organ in the period.
QHash<int, std::vector<Cargo>> lerCargos(const DbCtx& c, const QString& ano, const QStringList& meses)
{
    SqlParams params;
    const QString filtro = periodo(ano, meses, params);
    QryTemp q(c.tx);
    seleciona(q, c,
              QStringLiteral("select x.CD_ORGAO, c.CODIGO, c.NOME, ct.NUMERO, cs.QTDE_VAGAS, cs.NUMERO_ATO, cs.DTA_ATO "
                             "from (select distinct f.CD_ORGAO, f.CD_CARGO from FOLHA f where ")
                  + filtro
                  + QStringLiteral(") x join CARGOS c on c.CODIGO = x.CD_CARGO "
                                   "join CARGO_SAGRESPA cs on cs.CD_CARGO = c.CODIGO "
                                   "join CARGO_TIPO_SAGRESPA ct on ct.CODIGO = cs.CD_TP_CARGOSSAGRES "
                                   "order by x.CD_ORGAO, c.CODIGO, c.NOME, ct.NUMERO, cs.QTDE_VAGAS, cs.NUMERO_ATO, "
                                   "cs.DTA_ATO"),
              params);
    QHash<int, std::vector<Cargo>> r;
    while (q.next()) {
        Cargo k;
        k.codigo = aparado(q, "CODIGO");
        k.nome = aparado(q, "NOME");
        k.tipo = aparado(q, "NUMERO");
        k.vagas = aparado(q, "QTDE_VAGAS");
        k.ato = aparado(q, "NUMERO_ATO");
        k.dataAto = data(q, "DTA_ATO");
        r[q.value(QStringLiteral("CD_ORGAO")).toInt()].push_back(std::move(k));
    }
    return r;
}

// The bonds paid in each organ in the period (pay rows with an existing event), by name.
QHash<int, std::vector<Vinculo>> lerVinculos(const DbCtx& c, const QString& ano, const QStringList& meses,
                                             bool semPisPasep)
{
    SqlParams params;
    const QString filtro = periodo(ano, meses, params);
    QryTemp q(c.tx);
    seleciona(q, c,
              QStringLiteral("select x.CD_ORGAO, v.MATRICULA, v.CD_FUNCIONA, p.CPF, p.NOME, p.SEXO, p.DATANASC, "
                             "v.DAT_ADMISS, v.DATA_DESLIG, p.PIS_PASEP from (select distinct f.CD_ORGAO, f.MATRICULA "
                             "from FOLHA f join PROVENTOS pr on pr.CODIGO = f.CD_PROVENTO where ")
                  + filtro
                  + QStringLiteral(") x join VINCULOS_FUNCIONARIO v on v.MATRICULA = x.MATRICULA "
                                   "join FUNCIONARIO p on p.MATRICULA = v.CD_FUNCIONA ")
                  + (semPisPasep ? QStringLiteral("where p.PIS_PASEP is not null and trim(p.PIS_PASEP) <> '' ")
                                 : QString())
                  + QStringLiteral("order by x.CD_ORGAO, p.NOME, v.MATRICULA"),
              params);
    QHash<int, std::vector<Vinculo>> r;
    while (q.next()) {
        Vinculo b;
        b.matricula = aparado(q, "MATRICULA");
        b.pessoa = q.value(QStringLiteral("CD_FUNCIONA")).toInt();
        b.cpf = texto(q, "CPF");
        b.nome = aparado(q, "NOME");
        const QString sexo = aparado(q, "SEXO").toUpper();
        b.sexo = sexo == u"M" ? QStringLiteral("1") : sexo == u"F" ? QStringLiteral("2") : QString();
        b.nascimento = data(q, "DATANASC");
        b.admissao = data(q, "DAT_ADMISS");
        b.desligamento = data(q, "DATA_DESLIG");
        b.pis = aparado(q, "PIS_PASEP");
        r[q.value(QStringLiteral("CD_ORGAO")).toInt()].push_back(std::move(b));
    }
    return r;
}

using GruposOrgao = QHash<QString, std::vector<Grupo>>;

// The pay groups of every bond in each organ: court payroll type, process, post, situation,
// FUNDEB, month, payroll type and TIPODECIMO; only bonds and posts classified for the court.
QHash<int, GruposOrgao> lerGrupos(const DbCtx& c, const QString& ano, const QStringList& meses)
{
    SqlParams params;
    const QString filtro = periodo(ano, meses, params);
    const QString colunas = QStringLiteral(
        "f.CD_ORGAO, f.MATRICULA, t.COD_TIPO_TCM, vs.NUMPROCESSTCMPA, f.CD_CARGO, s.NUMERO, "
        "iif(fo.FUNDEB = 'S', '2', '1'), f.MES_REF, f.TIPOFOLHA, f.TIPODECIMO");
    QryTemp q(c.tx);
    seleciona(q, c,
              QStringLiteral("select f.CD_ORGAO, f.MATRICULA, t.COD_TIPO_TCM, vs.NUMPROCESSTCMPA, f.CD_CARGO, "
                             "s.NUMERO as SITUACAO, iif(fo.FUNDEB = 'S', '2', '1') as FUNDEB, f.MES_REF, f.TIPOFOLHA, "
                             "f.TIPODECIMO from FOLHA f "
                             "join TIPO_FOLHA_TCM t on t.COD_TIPO = f.TIPOFOLHA "
                             "join FONTE fo on fo.CODIGO = f.CD_FONTE "
                             "join VINC_FUNC_SAGRESPA vs on vs.MATRICULA = f.MATRICULA "
                             "join SIT_FUNC_SAGRESPA s on s.CODIGO = vs.CD_SITFUNCSAGRES "
                             "join CARGO_SAGRESPA cs on cs.CD_CARGO = f.CD_CARGO "
                             "join CARGO_TIPO_SAGRESPA ct on ct.CODIGO = cs.CD_TP_CARGOSSAGRES where ")
                  + filtro + QStringLiteral(" and t.COD_TIPO_TCM in ('N', 'C', 'D') group by ") + colunas
                  + QStringLiteral(" order by ") + colunas,
              params);
    QHash<int, GruposOrgao> r;
    while (q.next()) {
        Grupo g;
        g.tipoTcm = aparado(q, "COD_TIPO_TCM");
        g.processo = aparado(q, "NUMPROCESSTCMPA");
        g.cargo = aparado(q, "CD_CARGO");
        g.situacao = aparado(q, "SITUACAO");
        g.fundeb = aparado(q, "FUNDEB");
        g.mes = aparado(q, "MES_REF");
        g.tipoDecimo = aparado(q, "TIPODECIMO");
        r[q.value(QStringLiteral("CD_ORGAO")).toInt()][aparado(q, "MATRICULA")].push_back(std::move(g));
    }
    return r;
}

// The per diems paid in the period, by registration.
QHash<QString, std::vector<Diaria>> lerDiarias(const DbCtx& c, const QString& ano, const QStringList& meses)
{
    const int ultimo = meses.last().toInt();
    const QDate inicio(ano.toInt(), meses.first().toInt(), 1);
    const QDate fim = QDate(ano.toInt(), ultimo, 1).addMonths(1).addDays(-1);
    QryTemp q(c.tx);
    seleciona(q, c,
              QStringLiteral("select d.MATRICULA, d.VALOR, d.ATO, d.MOTIVO, d.DESTINO, d.INICIO, d.FIM, d.DTA_ATO, "
                             "d.DTA_PAG from DIARIAS d join VINCULOS_FUNCIONARIO v on v.MATRICULA = d.MATRICULA "
                             "join FUNCIONARIO p on p.MATRICULA = v.CD_FUNCIONA "
                             "where d.DTA_PAG between :INI and :FIM order by d.MATRICULA, d.CODIGO"),
              {{QStringLiteral("INI"), inicio}, {QStringLiteral("FIM"), fim}});
    QHash<QString, std::vector<Diaria>> r;
    while (q.next()) {
        Diaria d;
        d.valor = moeda(q, "VALOR");
        d.ato = aparado(q, "ATO");
        d.motivo = aparado(q, "MOTIVO");
        d.destino = aparado(q, "DESTINO");
        d.inicio = data(q, "INICIO");
        d.fim = data(q, "FIM");
        d.dataAto = data(q, "DTA_ATO");
        d.pagamento = data(q, "DTA_PAG");
        r[aparado(q, "MATRICULA")].push_back(std::move(d));
    }
    return r;
}

// One output file and its sequence.
struct Arquivo
{
    textfile::Writer* w = nullptr;
    qint64 seq = 0;
    QString proximo() { return QString::number(++seq); }
    void escreve(const QString& linha) { w->write(linha); }
};

textfile::Writer& abrir(textfile::Output& saida, const QString& caminho)
{
    const QString pasta = QFileInfo(caminho).absolutePath();
    if (!QDir().mkpath(pasta))
        throw textfile::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pasta)));
    return saida.open(caminho);
}

struct Pagamento
{
    QString tipo, descricao;
};
Pagamento tipoPagamento(const Grupo& g)
{
    if (g.tipoTcm == u"D") {
        if (g.tipoDecimo == u"A")
            return {QStringLiteral("2"), QStringLiteral("ADIANTAMENTO DE 13º SALÁRIO")};
        return {QStringLiteral("3"), QStringLiteral("PARCELA FINAL OR INTEGRAL DO 13º SALÁRIO")};
    }
    return {QStringLiteral("1"), QStringLiteral("REMUNERAÇÃO MENSAL")};
}

} // namespace geracao_econtas

using namespace geracao_econtas;

Variante varianteDe(const QString& ano) { return ano < QLatin1String("2015") ? Variante::Ate2014 : Variante::Desde2015; }

QString numeroQuadrimestre(const QString& competencia) { return competencia.mid(1, 2); }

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
    if (!orgao.isNull()) {
        seleciona(q, c, QStringLiteral("select NUMERO_ORGAO from ORGAO_MUN_SAGRESPA where CODIGO = :C"),
                  {{QStringLiteral("C"), orgao}});
        if (q.next())
            numero = aparado(q, "NUMERO_ORGAO");
    }
    if (v == Variante::Desde2015) {
        id.codigoMunicipio = ibge.left(6);
        id.orgaoTcm = codigo6(numero);
    } else {
        id.codigoMunicipio = codMun;
        id.orgaoTcm = numero;
        data::exigirComponente(QStringLiteral("PA") + id.orgaoTcm, QStringLiteral("O código do órgão no TCM"));
    }
    data::exigirComponente(id.nomeMunicipio, QStringLiteral("O nome do município"));
    return id;
}

QString pastaEContas(const QString& raiz, const Identificacao& id, const QString& ano, Variante v)
{
    QString base = raiz;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    if (v == Variante::Ate2014)
        return base + QStringLiteral("econtas/") + ano + QStringLiteral("/PA") + id.orgaoTcm + u'/';
    return base + QStringLiteral("econtas/") + id.nomeMunicipio + u'/' + ano + u'/';
}

ResultadoGeracao gerarEContas(const DbCtx& c, const ParametrosGeracao& p, data::AndamentoExportacao& andamento,
                              const ColetorResumo& resumo, const textfile::Output::Rename& renomear)
{
    const Variante v = varianteDe(p.ano);
    const bool antiga = v == Variante::Ate2014;
    const QStringList meses = mesesQuadrimestre(p.competencia);
    if (meses.isEmpty())
        throw textfile::Error(kSelecioneQuadrimestre);
    if (p.ano.size() != 4 || !std::all_of(p.ano.cbegin(), p.ano.cend(), [](QChar ch) { return ch.isDigit(); }))
        throw textfile::Error(QStringLiteral("Ano inválido: %1.").arg(p.ano));
    data::exigirComponente(p.ano, QStringLiteral("O ano"));

    // Gathering: a few set-based reads of the whole period.
    const Identificacao id = lerIdentificacao(c, v);
    const std::vector<Unidade> unidades = lerUnidades(c, v);
    const QHash<int, std::vector<Orgao>> orgaos = lerOrgaos(c);
    for (const Unidade& u : unidades) {
        if (!orgaos.contains(u.codigo))
            continue;
        data::exigirComponente(QStringLiteral("UG") + u.codTcm, QStringLiteral("O código contábil da unidade gestora"));
        if (antiga)
            data::exigirComponente(u.sigla, QStringLiteral("A sigla da unidade gestora"));
    }
    const QHash<int, std::vector<Cargo>> cargos = lerCargos(c, p.ano, meses);
    const QHash<int, std::vector<Vinculo>> vinculos = lerVinculos(c, p.ano, meses, p.semPisPasep);
    const QHash<int, GruposOrgao> grupos = lerGrupos(c, p.ano, meses);
    const QHash<QString, std::vector<Diaria>> diarias = lerDiarias(c, p.ano, meses);
    const MontantesPeriodo montantes(c, p.ano, meses);

    // Writing.
    const QString pasta = pastaEContas(p.raiz, id, p.ano, v);
    const QString nn = numeroQuadrimestre(p.competencia);
    const QString prefixo = id.nomeMunicipio + QStringLiteral("_quad_") + nn + u'_' + p.ano;
    textfile::Output saida;
    if (renomear)
        saida.setRename(renomear);
    ResultadoGeracao resultado;

    Registro000Dados cab;
    cab.exercicio = p.ano;
    cab.codigomunicipio = id.codigoMunicipio;
    cab.versaolayout = versaoLayout(p.ano);
    cab.codorgaotcm = id.orgaoTcm;
    cab.competencia = p.competencia;
    cab.datageracao = p.hoje.toString(QStringLiteral("ddMMyyyy"));
    cab.retificadora = antiga ? QStringLiteral("1") : QStringLiteral(" ");
    cab.usoorgao = antiga ? QString(50, u'0') : id.razaoSocial.leftJustified(50, u' ');

    Arquivo cons{&abrir(saida, pasta + QStringLiteral("Consolidado/") + prefixo + QStringLiteral("_ConsolidadoPM.txt"))};
    cab.sequencial = cons.proximo();
    cons.escreve(Registro000(cab));

    QSet<QString> pagamentosVistos; // registration, payment type, payment date
    QSet<QString> diariasVistas;    // registration, act (from 2015)
    const QDate ano1(p.ano.toInt(), 1, 1);

    for (const Unidade& u : unidades) {
        const auto itOrg = orgaos.constFind(u.codigo);
        if (itOrg == orgaos.cend() || itOrg->empty())
            continue;
        const QString nomeArquivo = pasta + QStringLiteral("UG") + u.codTcm + u'/' + prefixo + QStringLiteral("_UG")
                                    + u.codTcm + (antiga ? u'_' + u.sigla : QString()) + QStringLiteral(".txt");
        Arquivo ug{&abrir(saida, nomeArquivo)};
        Registro000Dados cabUg = cab;
        if (!antiga)
            cabUg.codorgaotcm = u.codTcm.left(6);
        cabUg.sequencial = ug.proximo();
        ug.escreve(Registro000(cabUg));

        // A record to the consolidated file (with its summary line), then to the unit's.
        const auto ambos = [&](const QString& tipo, const std::function<Linha(Arquivo&)>& monta) {
            const Linha l = monta(cons);
            cons.escreve(l.registro);
            if (resumo)
                resumo(tipo, l.relatorio);
            ug.escreve(monta(ug).registro);
        };

        const auto registro010 = [&](Arquivo& a) {
            return Registro010({a.proximo(), antiga ? u.numUg : QString::number(u.codigo), u.nome.left(60), u.tipo,
                                u.codTcm, id.cnpj});
        };
        if (antiga) {
            ambos(QStringLiteral("010"), registro010);
        } else {
            const Linha l = registro010(ug);
            ug.escreve(l.registro);
            if (resumo)
                resumo(QStringLiteral("010"), l.relatorio);
        }

        // The budget units of the unit.
        std::vector<UnidadeOrcamentaria> uos;
        for (const Orgao& o : *itOrg) {
            if (!antiga) {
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

        for (const UnidadeOrcamentaria& uo : uos) {
            ambos(QStringLiteral("020"), [&](Arquivo& a) {
                return Registro020({a.proximo(), uo.numero, uo.nome, uo.codigo});
            });
            QSet<QString> cargosVistos;
            for (const Orgao* o : uo.orgaos)
                for (const Cargo& k : cargos.value(o->codigo)) {
                    if (!antiga && !insere(cargosVistos, k.codigo))
                        continue;
                    ambos(QStringLiteral("030"), [&](Arquivo& a) {
                        return Registro030({a.proximo(), k.codigo, k.nome, k.tipo, k.vagas, k.ato, k.dataAto});
                    });
                }

            // The bonds of the budget unit, once each, by organ and name.
            std::vector<const Vinculo*> lista;
            QSet<QString> vistos;
            for (const Orgao* o : uo.orgaos) {
                const auto itV = vinculos.constFind(o->codigo);
                if (itV == vinculos.cend())
                    continue;
                for (const Vinculo& b : *itV)
                    if (insere(vistos, b.matricula))
                        lista.push_back(&b);
            }
            const UnidadesPagamento unidadesPag{uo.numero, uo.codigo, antiga ? u.numUg : u.codTcm};
            const QString status = QStringLiteral(" Status: Gerando arquivo \r Unid. Gestora  ") + u.nome
                                   + QStringLiteral("\r Unid. Orc ") + uo.nome + QStringLiteral("\r Funcionário ");
            qint64 n = 0;
            for (const Vinculo* b : lista) {
                data::avancar(andamento, status, ++n, qint64(lista.size()));
                QString demissao = dataEContas(b->desligamento);
                if (!antiga
                    && !(b->desligamento.isValid() && b->desligamento.year() == ano1.year()
                         && meses.contains(QStringLiteral("%1").arg(b->desligamento.month(), 2, 10, QLatin1Char('0')))))
                    demissao = kDataVazia;
                const QString cpf = antiga ? b->cpf : FuncaoGeral::ExtraiNumeros(b->cpf);
                ambos(QStringLiteral("040"), [&](Arquivo& a) {
                    const QString seq = a.proximo();
                    const QString ident = (antiga && &a == &ug) ? b->matricula : seq;
                    return Registro040({seq, ident, cpf, b->nome, b->sexo, dataEContas(b->nascimento),
                                        dataEContas(b->admissao), demissao, b->pis});
                });
                ++resultado.vinculos;

                // Its payments: one per payment type and month, wherever first found.
                for (const Orgao* o : uo.orgaos) {
                    const auto itG = grupos.constFind(o->codigo);
                    if (itG == grupos.cend())
                        continue;
                    for (const Grupo& g : itG->value(b->matricula)) {
                        const Pagamento tp = tipoPagamento(g);
                        const QDate dia = QDate(ano1.year(), g.mes.toInt(), 1).addMonths(1).addDays(-1);
                        if (!insere(pagamentosVistos, b->matricula + u'|' + tp.tipo + u'|' + g.mes))
                            continue;
                        const MontantesPagamento m = montantes.pagamento(b->matricula, b->pessoa, g.mes, tp.tipo, unidadesPag);
                        if (!antiga && !(m.remuneracaoBase > sys::Currency() || m.gratificacoes > sys::Currency()
                                         || m.outrasRemuneracoes > sys::Currency()))
                            continue;
                        ambos(QStringLiteral("041"), [&](Arquivo& a) {
                            Registro041Dados r;
                            r.sequencial = a.proximo();
                            r.tipopagamento = tp.tipo;
                            r.dtapagamento = dataEContas(dia);
                            r.remuneracaobase = m.remuneracaoBase;
                            r.totalgratificacaofuncao = m.gratificacoes;
                            r.totaloutrasremuneracoes = m.outrasRemuneracoes;
                            r.totaldescontos = m.descontos;
                            r.contriprevidenciaria = m.previdencia;
                            r.irrf = m.irrf;
                            r.dependentesIR = QString::number(m.dependentesIR);
                            r.pagfundeb = g.fundeb;
                            r.situacao = g.situacao;
                            r.codcargo = g.cargo;
                            r.numprocessotcm = g.processo;
                            r.descTipoPag = tp.descricao;
                            return Registro041(r);
                        });
                        int ordem = 0;
                        for (const DetalheGratificacao& d : m.detalhes) {
                            ++ordem;
                            ambos(QStringLiteral("043"), [&](Arquivo& a) {
                                return Registro043({a.proximo(), QString::number(ordem), d.tpGratFunc, d.gratFunc,
                                                    d.tpOutRem, d.outrasRem, d.descTpGratFunc, d.descTpOutRem});
                            });
                        }
                    }
                }

                // Its per diems: from 2015 once per act, before 2015 every row under every organ.
                for (const Diaria& d : diarias.value(b->matricula)) {
                    if (!antiga && !insere(diariasVistas, b->matricula + u'|' + d.ato))
                        continue;
                    ambos(QStringLiteral("042"), [&](Arquivo& a) {
                        return Registro042({a.proximo(), dataEContas(d.pagamento), d.valor, d.ato, dataEContas(d.dataAto),
                                            d.motivo, d.destino, dataEContas(d.inicio), dataEContas(d.fim)});
                    });
                }
            }
        }
        ug.escreve(Registro999(ug.proximo()));
    }
    cons.escreve(Registro999(cons.proximo()));
    resultado.arquivos = saida.commit();
    return resultado;
}

} // namespace courts::econtas
