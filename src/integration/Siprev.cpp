#include "integration/Siprev.h"

#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <map>
#include <stdexcept>

namespace integration::siprev {

const std::vector<Arquivo>& arquivos()
{
    static const std::vector<Arquivo> todos = {Arquivo::Servidores, Arquivo::Dependentes, Arquivo::Orgaos,
        Arquivo::Carreiras, Arquivo::Cargos, Arquivo::HistoricoFuncional, Arquivo::HistoricosFinanceiros};
    return todos;
}

QString nomeArquivo(Arquivo a)
{
    switch (a) {
    case Arquivo::Servidores: return QStringLiteral("Servidores.xml");
    case Arquivo::Dependentes: return QStringLiteral("Dependentes.xml");
    case Arquivo::Orgaos: return QStringLiteral("Orgaos.xml");
    case Arquivo::Carreiras: return QStringLiteral("Carreiras.xml");
    case Arquivo::Cargos: return QStringLiteral("Cargos.xml");
    case Arquivo::HistoricoFuncional: return QStringLiteral("HistoricoFuncional.xml");
    case Arquivo::HistoricosFinanceiros: return QStringLiteral("HistoricosFinanceiros.xml");
    }
    return {};
}

QString textoProgresso(Arquivo a)
{
    switch (a) {
    case Arquivo::Servidores: return QStringLiteral("Gerando arquivo de Servidores: Registro ");
    case Arquivo::Dependentes: return QStringLiteral("Gerando arquivo de Dependentes: Registro ");
    case Arquivo::Orgaos: return QStringLiteral("Gerando arquivo de Órgãos: Registro ");
    case Arquivo::Carreiras: return QStringLiteral("Gerando arquivo de Carreiras: Registro ");
    case Arquivo::Cargos: return QStringLiteral("Gerando arquivo de Cargos: Registro ");
    case Arquivo::HistoricoFuncional: return QStringLiteral("Gerando arquivo de Históricos Funcionais: Registro ");
    case Arquivo::HistoricosFinanceiros:
        return QStringLiteral("Gerando arquivo de Históricos financeiros: Registro ");
    }
    return {};
}

QString pastaArquivos(const QString& feArquivo, const QString& raiz)
{
    if (feArquivo.trimmed().isEmpty())
        return raiz;
    return QFileInfo(feArquivo).path();
}

QString data(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("1899-12-30");
}

QString escolaridade(const QString& g)
{
    const QString dois = g.left(2);
    if (dois.size() == 2 && dois.at(0).isDigit() && dois.at(1).isDigit()) {
        const int n = dois.toInt();
        if (n >= 1 && n <= 11)
            return QString::number(n);
    }
    return QStringLiteral("99");
}

std::optional<QString> estadoCivil(const QString& estado)
{
    if (estado.isEmpty())
        return std::nullopt;
    switch (estado.at(0).unicode()) {
    case 'S': return QStringLiteral("1");
    case 'C': return QStringLiteral("2");
    case 'V': return QStringLiteral("3");
    case 'J': return QStringLiteral("4");
    case 'D': return QStringLiteral("5");
    case 'E': return QStringLiteral("6");
    default: return std::nullopt;
    }
}

std::optional<QString> tipoDependencia(const QString& tipoDep)
{
    bool ok = false;
    const int n = tipoDep.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (n) {
    case 1: return QStringLiteral("3");
    case 2: return QStringLiteral("5");
    case 3: return QStringLiteral("1");
    case 4: return QStringLiteral("2");
    case 5: return QStringLiteral("4");
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 99: return QString::number(n);
    default: return std::nullopt;
    }
}

std::optional<QDate> CortePeriodos::linha(const QString& matricula, const QDate& admissao, const QString& ano,
                                          const QString& mes, const QString& orgao)
{
    if (m_inicio || matricula != m_matricula) {
        m_inicio = false;
        m_matricula = matricula;
        m_mes = mes;
        m_orgao = orgao;
        return admissao;
    }
    if (mes != m_mes && orgao != m_orgao) {
        m_mes = mes;
        m_orgao = orgao;
        return QDate(ano.toInt(), mes.toInt(), 1);
    }
    return std::nullopt;
}

namespace {
namespace siprev_impl {

using Params = std::vector<std::pair<QString, db::Value>>;
using textfile::XmlElement;

QString plano(const db::Value& v) { return udf_CollateBr(v.toString()); }
QString digitos(const db::Value& v) { return FuncaoGeral::ExtraiNumeros(v.toString()); }
QString texto(const db::Value& v) { return v.toString(); }
QString dataDe(const db::Value& v) { return data(v.isNull() ? QDate() : v.toDate()); }

db::Query abrir(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q(tx, sql);
    for (const auto& [n, v] : p)
        q.bind(n, v);
    q.execute();
    return q;
}

int contar(db::Transaction& tx, const QString& sql, const Params& p)
{
    db::Query q = abrir(tx, QStringLiteral("SELECT COUNT(*) FROM (") + sql + u')', p);
    return q.next() ? int(q.value(0).toInt()) : 0;
}

// The file with its root and the entity, written as the records pass.
class Arquivo
{
public:
    Arquivo(db::Transaction& tx, const QString& caminho)
        : m_w(caminho, QStringLiteral("ns2:siprev"), {{QStringLiteral("xmlns:ns2"), QString::fromUtf16(kNamespace)}})
    {
        XmlElement ente(QStringLiteral("ente"));
        db::Query q = abrir(tx, QStringLiteral("select * from entidade where ent_padrao = 'S' "), {});
        const bool tem = q.next();
        ente.set(QStringLiteral("siafi"), tem ? texto(q.value(QStringLiteral("SIAFI"))) : QString());
        ente.set(QStringLiteral("cnpj"), tem ? texto(q.value(QStringLiteral("INSCRICAO"))) : QString());
        m_w.write(ente);
    }
    void write(const XmlElement& e) { m_w.write(e); }
    void commit() { m_w.commit(); }

private:
    textfile::XmlLatin1Writer m_w;
};

struct Progresso
{
    const Opcoes& o;
    QString texto;
    int total = 0;
    void operator()(int atual) const
    {
        if (o.progresso)
            o.progresso(texto + QString::number(atual) + QStringLiteral(" de ") + QString::number(total), atual, total);
    }
};

// The basic filter over VF and, with a year, the bonds' presence in the pay rows.
data::CondicaoFiltro filtros(const Opcoes& o)
{
    data::FiltroBaseEscolhas e = o.basico;
    e.filtrarVinculos = false;
    e.avancado = false;
    e.funcionario.clear();
    data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    if (!o.ano.isEmpty()) {
        c.sql += QStringLiteral(" AND VF.MATRICULA IN (SELECT MATRICULA FROM FOLHA WHERE ANO_REF = :SP_ANO");
        c.params.emplace_back(QStringLiteral("SP_ANO"), db::Value(o.ano));
        if (!o.mes.isEmpty()) {
            c.sql += QStringLiteral(" and mes_ref = :SP_MES");
            c.params.emplace_back(QStringLiteral("SP_MES"), db::Value(o.mes));
        }
        if (!o.tipoFolha.isEmpty()) {
            c.sql += QStringLiteral(" and tipofolha = :SP_TIPO");
            c.params.emplace_back(QStringLiteral("SP_TIPO"), db::Value(o.tipoFolha));
        }
        c.sql += u')';
    }
    return c;
}

// The year and month of the history files' pay rows.
data::CondicaoFiltro competencia(const Opcoes& o, bool comMes)
{
    data::CondicaoFiltro c;
    if (!o.ano.isEmpty()) {
        c.sql += QStringLiteral(" and f.ano_ref = :SP_ANO");
        c.params.emplace_back(QStringLiteral("SP_ANO"), db::Value(o.ano));
        if (comMes && !o.mes.isEmpty()) {
            c.sql += QStringLiteral(" and f.mes_ref = :SP_MES");
            c.params.emplace_back(QStringLiteral("SP_MES"), db::Value(o.mes));
        }
    }
    return c;
}

void servidores(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const data::CondicaoFiltro f = filtros(o);
    const QString cpfs = QStringLiteral(
        "select func.cpf from funcionario func, vinculos_funcionario vf, vinculos v "
        "where vf.cd_funciona = func.matricula") + f.sql
        + QStringLiteral(" and v.codigo = vf.vinculo and v.reg_prev = '2' group by func.cpf");
    prog.total = contar(tx, cpfs, f.params);
    db::Query q = abrir(tx, cpfs + QStringLiteral(" order by 1"), f.params);
    // Every person's row with its earliest bond, in the same CPF order: the first row of
    // a CPF is the person holding the earliest-admitted bond among those sharing it.
    db::Query pessoas = abrir(tx,
        QStringLiteral("select func.*, vf.dat_admiss from funcionario func join vinculos_funcionario vf "
                       "on vf.cd_funciona = func.matricula order by func.cpf, vf.dat_admiss, func.matricula, vf.codigo"),
        {});
    bool temPessoa = pessoas.next();
    int n = 0;
    while (q.next()) {
        const db::Value cpf = q.value(0);
        bool achou = false;
        if (!cpf.isNull()) {
            const QString chave = cpf.toString();
            while (temPessoa && pessoas.value(QStringLiteral("CPF")).toString() < chave)
                temPessoa = pessoas.next();
            achou = temPessoa && pessoas.value(QStringLiteral("CPF")).toString() == chave;
        }
        auto v = [&](const char* coluna) { return achou ? pessoas.value(QLatin1String(coluna)) : db::Value(); };

        XmlElement s(QStringLiteral("servidores"));
        s.set(QStringLiteral("operacao"), QStringLiteral("I"));
        XmlElement& dp = s.add(QStringLiteral("dadosPessoais"));
        dp.set(QStringLiteral("dataFalecimento"), QString());
        dp.set(QStringLiteral("dataNascimento"), dataDe(v("DATANASC")));
        dp.set(QStringLiteral("escolaridade"), escolaridade(texto(v("GRAU_INSTRUCAO"))));
        if (const auto ec = estadoCivil(texto(v("ESTADO_CIVIL"))))
            dp.set(QStringLiteral("estadoCivil"), *ec);
        dp.set(QStringLiteral("nacionalidade"),
               texto(v("NACIONALIDADE")).startsWith(u'1') ? QStringLiteral("76") : QStringLiteral("999"));
        dp.set(QStringLiteral("nome"), plano(v("NOME")));
        dp.set(QStringLiteral("nomeMae"), plano(v("MAE")));
        dp.set(QStringLiteral("nomePai"), plano(v("PAI")));
        dp.set(QStringLiteral("sexo"), texto(v("SEXO")));
        XmlElement& doc = s.add(QStringLiteral("documentos"));
        if (!v("DATA_EMISS_CTPS").isNull())
            doc.set(QStringLiteral("dataEmissaoCTPS"), dataDe(v("DATA_EMISS_CTPS")));
        doc.set(QStringLiteral("numeroCPF"), digitos(v("CPF")));
        doc.set(QStringLiteral("numeroCTPS"), digitos(v("CTPS")));
        doc.set(QStringLiteral("numeroNIT"), digitos(v("PIS_PASEP")));
        doc.set(QStringLiteral("numeroRG"), digitos(v("RG")));
        doc.set(QStringLiteral("numeroTituloEleitor"), digitos(v("T_ELEITOR")));
        doc.set(QStringLiteral("secaoTituloEleitor"), digitos(v("SECAO_ELEITORAL")));
        doc.set(QStringLiteral("serieCTPS"), digitos(v("SERIE_CTPS")));
        doc.set(QStringLiteral("zonaTituloEleitor"), digitos(v("ZONA_ELEITORAL")));
        XmlElement& end = s.add(QStringLiteral("endereco"));
        end.set(QStringLiteral("bairro"), plano(v("BAIRRO")));
        end.set(QStringLiteral("cep"), texto(v("CEP")));
        end.set(QStringLiteral("complemento"), plano(v("COMPLEMENTO")));
        end.set(QStringLiteral("logradouro"), plano(v("RUA")));
        end.set(QStringLiteral("numero"), texto(v("NRUA")));
        arq.write(s);
        prog(++n);
    }
}

void dependentes(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const data::CondicaoFiltro f = filtros(o);
    const QString sql = QStringLiteral(
        "SELECT FUNC.NOME SERVIDOR, FUNC.CPF CPF_SERVIDOR, FUNC.MAE, FUNC.PIS_PASEP, FUNC.RG, "
        "FUNC.DATANASC AS DATA_NASC_SERV, DEP.NOME, FUNC.SEXO, DEP.DAT_NASC, DEP.TIPO_DEP "
        "FROM VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC, DEPENDENTES DEP, VINCULOS V "
        "WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND DEP.COD_FUNCIO = FUNC.MATRICULA "
        "AND V.CODIGO = VF.VINCULO AND V.REG_PREV = '2'") + f.sql + QStringLiteral(" AND VF.ATIVO = 'S'");
    prog.total = contar(tx, sql, f.params);
    db::Query q = abrir(tx, sql + QStringLiteral(" ORDER BY VF.MATRICULA, DEP.CODIGO"), f.params);
    int n = 0;
    while (q.next()) {
        XmlElement d(QStringLiteral("dependentes"));
        d.set(QStringLiteral("operacao"), QStringLiteral("I"));
        XmlElement& dep = d.add(QStringLiteral("dependencias"));
        if (const auto t = tipoDependencia(texto(q.value(QStringLiteral("TIPO_DEP")))))
            dep.set(QStringLiteral("tipoDependencia"), *t);
        XmlElement& sv = dep.add(QStringLiteral("servidorVinculo"));
        sv.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("SERVIDOR"))));
        sv.set(QStringLiteral("numeroCPF"), texto(q.value(QStringLiteral("CPF_SERVIDOR"))));
        sv.set(QStringLiteral("numeroNIT"), texto(q.value(QStringLiteral("PIS_PASEP"))));
        sv.set(QStringLiteral("numeroRG"), texto(q.value(QStringLiteral("RG"))));
        sv.set(QStringLiteral("dataNascimento"), dataDe(q.value(QStringLiteral("DATA_NASC_SERV"))));
        sv.set(QStringLiteral("nomeMae"), plano(q.value(QStringLiteral("MAE"))));
        XmlElement& dp = d.add(QStringLiteral("dadosPessoais"));
        dp.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("NOME"))));
        dp.set(QStringLiteral("dataNascimento"), dataDe(q.value(QStringLiteral("DAT_NASC"))));
        dp.set(QStringLiteral("nacionalidade"), QString());
        dp.set(QStringLiteral("naturalidade"), QString());
        dp.set(QStringLiteral("sexo"), texto(q.value(QStringLiteral("SEXO"))));
        dp.set(QStringLiteral("nomeMae"), QStringLiteral("DEFINIR"));
        dp.set(QStringLiteral("nomePai"), QString());
        arq.write(d);
        prog(++n);
    }
}

struct Orgao
{
    QString codigo;
    QString nome;
};

std::vector<Orgao> lerOrgaos(db::Transaction& tx)
{
    std::vector<Orgao> r;
    db::Query q = abrir(tx, QStringLiteral("select codigo, nome from orgao order by codigo"), {});
    while (q.next())
        r.push_back({texto(q.value(0)), texto(q.value(1))});
    return r;
}

QString nomeOrgao(const std::vector<Orgao>& orgaos, const QString& codigo)
{
    for (const Orgao& o : orgaos)
        if (o.codigo == codigo)
            return o.nome;
    return {};
}

void orgaos(db::Transaction& tx, Arquivo& arq, Progresso& prog)
{
    const std::vector<Orgao> lista = lerOrgaos(tx);
    prog.total = int(lista.size());
    int n = 0;
    for (const Orgao& o : lista) {
        XmlElement e(QStringLiteral("orgaos"));
        e.set(QStringLiteral("erroImportacao"), QString());
        e.set(QStringLiteral("operacao"), QStringLiteral("I"));
        XmlElement& d = e.add(QStringLiteral("dadosOrgao"));
        for (const char* vazio : {"cnpj", "dddTelefone", "email"})
            d.set(QLatin1String(vazio), QString());
        d.set(QStringLiteral("esfera"), QStringLiteral("3"));
        d.set(QStringLiteral("fax"), QString());
        d.set(QStringLiteral("gestora"), QStringLiteral("0"));
        d.set(QStringLiteral("naturezaJuridica"), QStringLiteral("1"));
        d.set(QStringLiteral("nome"), udf_CollateBr(o.nome));
        d.set(QStringLiteral("poder"), QStringLiteral("1"));
        for (const char* vazio : {"razaoSocial", "sigla", "site", "telefone"})
            d.set(QLatin1String(vazio), QString());
        arq.write(e);
        prog(++n);
    }
}

struct Carreira
{
    QString codigo;
    QString nome;
    std::optional<QString> orgao;
};

std::vector<Carreira> lerCarreiras(db::Transaction& tx)
{
    std::vector<Carreira> r;
    db::Query q = abrir(tx, QStringLiteral("select codigo, nome, cd_orgao from carreira order by codigo"), {});
    while (q.next())
        r.push_back({texto(q.value(0)), texto(q.value(1)),
                     q.value(2).isNull() ? std::nullopt : std::optional<QString>(texto(q.value(2)))});
    return r;
}

// The organs a career is written for: its own, or every organ when it has none.
std::vector<Orgao> orgaosDa(const Carreira& c, const std::vector<Orgao>& todos)
{
    if (!c.orgao)
        return todos;
    return {{*c.orgao, nomeOrgao(todos, *c.orgao)}};
}

void carreiras(db::Transaction& tx, Arquivo& arq, Progresso& prog)
{
    const std::vector<Orgao> todos = lerOrgaos(tx);
    const std::vector<Carreira> lista = lerCarreiras(tx);
    prog.total = int(lista.size());
    int n = 0;
    for (const Carreira& c : lista) {
        for (const Orgao& o : orgaosDa(c, todos)) {
            XmlElement e(QStringLiteral("carreiras"));
            e.set(QStringLiteral("operacao"), QStringLiteral("I"));
            XmlElement& d = e.add(QStringLiteral("dadosCarreira"));
            d.set(QStringLiteral("dataCriacao"), QString());
            d.set(QStringLiteral("dataExtincao"), QString());
            d.set(QStringLiteral("nome"), udf_CollateBr(c.nome));
            d.set(QStringLiteral("codigoOrigem"), o.codigo + u'.' + c.codigo);
            XmlElement& org = d.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), udf_CollateBr(o.nome));
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            arq.write(e);
        }
        prog(++n);
    }
}

void cargos(db::Transaction& tx, Arquivo& arq, Progresso& prog)
{
    const std::vector<Orgao> todos = lerOrgaos(tx);
    const std::vector<Carreira> lista = lerCarreiras(tx);
    struct Cargo
    {
        QString codigo, nome, acumulacao;
    };
    std::multimap<QString, Cargo> porCarreira;
    {
        db::Query q = abrir(tx,
            QStringLiteral("select cd_carreira, codigo, nome, cargo_acumulacao from cargos "
                           "where cd_carreira is not null order by codigo"),
            {});
        while (q.next())
            porCarreira.emplace(texto(q.value(0)), Cargo {texto(q.value(1)), texto(q.value(2)), texto(q.value(3))});
    }
    prog.total = int(lista.size());
    int n = 0;
    for (const Carreira& c : lista) {
        const auto [ini, fim] = porCarreira.equal_range(c.codigo);
        for (const Orgao& o : orgaosDa(c, todos)) {
            for (auto it = ini; it != fim; ++it) {
                const Cargo& cg = it->second;
                XmlElement e(QStringLiteral("cargos"));
                e.set(QStringLiteral("operacao"), QStringLiteral("I"));
                XmlElement& d = e.add(QStringLiteral("dadosCargo"));
                d.set(QStringLiteral("cargoAcumulacao"), cg.acumulacao.isEmpty() ? QStringLiteral("1") : cg.acumulacao);
                d.set(QStringLiteral("contagemEspecial"), cg.acumulacao == u"3" ? QStringLiteral("2") : QStringLiteral("1"));
                if (c.orgao)
                    d.set(QStringLiteral("tecnicoCientifico"), QStringLiteral("0"));
                d.set(QStringLiteral("nome"), udf_CollateBr(cg.nome));
                d.set(QStringLiteral("codigoOrigem"), cg.codigo);
                if (!c.orgao)
                    d.set(QStringLiteral("tecnicoCientifico"), QStringLiteral("0"));
                XmlElement& car = d.add(QStringLiteral("carreira"));
                car.set(QStringLiteral("nome"), udf_CollateBr(c.nome));
                XmlElement& org = car.add(QStringLiteral("orgao"));
                org.set(QStringLiteral("nome"), udf_CollateBr(o.nome));
                org.set(QStringLiteral("poder"), QStringLiteral("1"));
                arq.write(e);
            }
        }
        prog(++n);
    }
}

// The servant's description shared by both history files.
void servidor(XmlElement& s, const db::Query& q)
{
    s.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("NOME"))));
    s.set(QStringLiteral("numeroCPF"), texto(q.value(QStringLiteral("CPF"))));
    auto quando = [&](const char* atributo, const char* coluna, bool comoData, bool simples) {
        const db::Value v = q.value(QLatin1String(coluna));
        if (v.isNull() || v.toString().isEmpty())
            return;
        s.set(QLatin1String(atributo), comoData ? dataDe(v) : simples ? plano(v) : texto(v));
    };
    quando("numeroNIT", "PIS_PASEP", false, false);
    quando("numeroRG", "RG", false, false);
    quando("dataNascimento", "DATANASC", true, false);
    quando("nomeMae", "MAE", false, true);
}

void cargo(XmlElement& pai, const db::Query& q)
{
    XmlElement& c = pai.add(QStringLiteral("cargo"));
    c.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("CARGO"))));
    XmlElement& car = c.add(QStringLiteral("carreira"));
    car.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("CARREIRA"))));
    XmlElement& org = car.add(QStringLiteral("orgao"));
    org.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("ORGAO"))));
    org.set(QStringLiteral("poder"), QStringLiteral("1"));
}

const QString kHistoricoFrom = QStringLiteral(
    " from funcionario func, folha f, vinculos v, cargos c, orgao o, carreira cr, vinculos_funcionario vf "
    "where f.cd_cargo = c.codigo and o.codigo = f.cd_orgao and c.cd_carreira = cr.codigo "
    "and vf.matricula = f.matricula and f.cd_funciona = func.matricula and v.codigo = f.vinculo "
    "and v.reg_prev = '2'");
const QString kHistoricoColunas = QStringLiteral(
    "func.nome, func.cpf, func.pis_pasep, func.rg, func.datanasc, func.mae, f.matricula, vf.dat_admiss, "
    "f.cd_cargo, f.cd_orgao, f.ano_ref, f.mes_ref, c.nome, cr.nome, o.nome, v.tipo_vinculo");

void historicoFuncional(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const data::CondicaoFiltro comp = competencia(o, true);
    const QString sql = QStringLiteral("select ") + kHistoricoColunas.section(QStringLiteral(", c.nome"), 0, 0)
        + QStringLiteral(", c.nome cargo, cr.nome carreira, o.nome orgao, v.tipo_vinculo, vf.situacao_funcional")
        + kHistoricoFrom + comp.sql + QStringLiteral(" and vf.situacao_funcional <> '14' group by ")
        + kHistoricoColunas + QStringLiteral(", vf.situacao_funcional");
    prog.total = contar(tx, sql, comp.params);
    db::Query q = abrir(tx,
        sql + QStringLiteral(" order by func.nome, func.cpf, f.matricula, f.ano_ref, f.mes_ref, vf.situacao_funcional"),
        comp.params);
    CortePeriodos corte;
    int n = 0;
    while (q.next()) {
        const QString matricula = texto(q.value(QStringLiteral("MATRICULA")));
        const db::Value adm = q.value(QStringLiteral("DAT_ADMISS"));
        const auto periodo = corte.linha(matricula, adm.isNull() ? QDate() : adm.toDate(),
            texto(q.value(QStringLiteral("ANO_REF"))), texto(q.value(QStringLiteral("MES_REF"))),
            texto(q.value(QStringLiteral("ORGAO"))));
        if (periodo) {
            const QString dia = data(*periodo);
            QString situacao = texto(q.value(QStringLiteral("SITUACAO_FUNCIONAL")));
            if (situacao.isEmpty())
                situacao = QStringLiteral("1");
            XmlElement v(QStringLiteral("vinculosFuncionaisRpps"));
            v.set(QStringLiteral("matricula"), udf_CollateBr(matricula));
            v.set(QStringLiteral("operacao"), QStringLiteral("I"));
            v.set(QStringLiteral("regime"), QStringLiteral("1"));
            v.set(QStringLiteral("situacaoFuncional"), situacao);
            v.set(QStringLiteral("tipoServidor"), QStringLiteral("1"));
            v.set(QStringLiteral("tipoVinculo"), texto(q.value(QStringLiteral("TIPO_VINCULO"))));
            v.set(QStringLiteral("dataIngressoOrgao"), dia);
            v.set(QStringLiteral("dataIngressoCarreira"), dia);
            v.set(QStringLiteral("dataExercicioCargo"), dia);
            XmlElement& org = v.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), texto(q.value(QStringLiteral("ORGAO"))));
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            servidor(v.add(QStringLiteral("servidor")), q);
            cargo(v, q);
            XmlElement& h = v.add(QStringLiteral("historicosFuncionaisRpps"));
            h.set(QStringLiteral("descricaoLocalTrabalho"), QString());
            h.set(QStringLiteral("abonoPermanencia"), QStringLiteral("0"));
            for (const char* vazio : {"dataFimRgps", "dataInicioAbonoPermanencia", "dataInicioRgps",
                     "dataPublicacaoCessao", "dataSaidaCargo", "descricaoAtoNomeacao", "descricaoClasseCargo",
                     "descricaoDuracaoJornada"})
                h.set(QLatin1String(vazio), QString());
            h.set(QStringLiteral("descricaoPadraoCargo"), QStringLiteral("I"));
            h.set(QStringLiteral("descricaoPortariaCessao"), QString());
            h.set(QStringLiteral("periodoRgps"), QString());
            h.set(QStringLiteral("situacaoFuncional"), situacao);
            h.set(QStringLiteral("dataMovimentacao"), dia);
            arq.write(v);
        }
        prog(++n);
    }
}

void historicoFinanceiro(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const data::CondicaoFiltro comp = competencia(o, true);
    const QString onde = kHistoricoFrom + comp.sql;
    const QString sql = QStringLiteral("select ") + kHistoricoColunas.section(QStringLiteral(", c.nome"), 0, 0)
        + QStringLiteral(", c.nome cargo, cr.nome carreira, o.nome orgao, v.tipo_vinculo") + onde
        + QStringLiteral(" group by ") + kHistoricoColunas;
    prog.total = contar(tx, sql, comp.params);
    db::Query q = abrir(tx, sql + QStringLiteral(" order by func.nome, func.cpf, f.matricula, f.ano_ref, f.mes_ref"),
                        comp.params);

    // Each bond's competences (of the typed year only) with their three sums, in the
    // order of the bonds above: one grouped read for the whole file.
    data::CondicaoFiltro ano;
    if (!o.ano.isEmpty()) {
        ano.sql = QStringLiteral(" and f.ano_ref = :SP_ANO2");
        ano.params.emplace_back(QStringLiteral("SP_ANO2"), db::Value(o.ano));
    }
    Params pSomas = ano.params;
    pSomas.insert(pSomas.end(), comp.params.begin(), comp.params.end());
    const QString normal = QStringLiteral("f.tipofolha not in ('D','A','F','P')");
    db::Query somas = abrir(tx,
        QStringLiteral("select f.matricula, f.ano_ref, f.mes_ref, "
                       "sum(iif(%1 and p.ac_pmss = 'S', coalesce(f.vl_total_pro, 0), 0)), "
                       "sum(iif(%1 and f.cprov = 'SB', coalesce(f.vl_total_pro, 0), 0)), "
                       "sum(iif(%1 and p.ac_pmss = 'S', coalesce(f.vl_total_pro, 0) - coalesce(f.vl_total_dsp, 0), 0)) "
                       "from folha f join funcionario func on func.matricula = f.cd_funciona "
                       "left join proventos p on p.codigo = f.cd_provento where 1 = 1")
                .arg(normal)
            + ano.sql
            + QStringLiteral(" and f.matricula in (select f.matricula") + onde
            + QStringLiteral(") group by func.nome, func.cpf, f.matricula, f.ano_ref, f.mes_ref "
                             "order by func.nome, func.cpf, f.matricula, f.ano_ref, f.mes_ref"),
        pSomas);
    bool temSoma = somas.next();

    std::optional<XmlElement> atual;
    QString matriculaAtual;
    CortePeriodos corte;
    auto fechar = [&] {
        if (!atual)
            return;
        while (temSoma && texto(somas.value(0)) != matriculaAtual)
            temSoma = somas.next();
        while (temSoma && texto(somas.value(0)) == matriculaAtual) {
            const QString a = texto(somas.value(1));
            const QString m = texto(somas.value(2));
            XmlElement& d = atual->add(QStringLiteral("dadosHistoricoFinanceiro"));
            d.set(QStringLiteral("anoContribuicao"), a);
            d.set(QStringLiteral("mesContribuicao"), m);
            d.set(QStringLiteral("compoeMediaBeneficio"), QStringLiteral("1"));
            d.set(QStringLiteral("decimoTerceiroSalario"), QStringLiteral("0"));
            d.set(QStringLiteral("folhaPagamento"), a + m + QStringLiteral("01"));
            d.set(QStringLiteral("remuneracaoBruta"), FuncaoGeral::FormatarValor(somas.value(3).toCurrency()));
            d.set(QStringLiteral("remuneracaoCargo"), FuncaoGeral::FormatarValor(somas.value(4).toCurrency()));
            d.set(QStringLiteral("remuneracaoContrib"), FuncaoGeral::FormatarValor(somas.value(5).toCurrency()));
            temSoma = somas.next();
        }
        arq.write(*atual);
        atual.reset();
    };

    int n = 0;
    while (q.next()) {
        const QString matricula = texto(q.value(QStringLiteral("MATRICULA")));
        if (!atual || matricula != matriculaAtual) {
            fechar();
            matriculaAtual = matricula;
            atual.emplace(QStringLiteral("historicosFinanceiros"));
            atual->set(QStringLiteral("operacao"), QStringLiteral("I"));
            XmlElement& vf = atual->add(QStringLiteral("vinculoFuncional"));
            XmlElement& org = vf.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), plano(q.value(QStringLiteral("ORGAO"))));
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            servidor(vf.add(QStringLiteral("servidor")), q);
            vf.set(QStringLiteral("tipoServidor"), QStringLiteral("1"));
            vf.set(QStringLiteral("regime"), QStringLiteral("1"));
        }
        const db::Value adm = q.value(QStringLiteral("DAT_ADMISS"));
        const auto periodo = corte.linha(matricula, adm.isNull() ? QDate() : adm.toDate(),
            texto(q.value(QStringLiteral("ANO_REF"))), texto(q.value(QStringLiteral("MES_REF"))),
            texto(q.value(QStringLiteral("ORGAO"))));
        if (periodo) {
            const QString dia = data(*periodo);
            XmlElement& vf = *atual->child(QStringLiteral("vinculoFuncional"));
            vf.set(QStringLiteral("dataIngressoOrgao"), dia);
            vf.set(QStringLiteral("dataExercicioCargo"), dia);
            vf.set(QStringLiteral("dataIngressoCarreira"), dia);
            vf.set(QStringLiteral("matricula"), matricula);
            vf.set(QStringLiteral("situacaoFuncional"), QStringLiteral("1"));
            vf.set(QStringLiteral("tipoVinculo"), texto(q.value(QStringLiteral("TIPO_VINCULO"))));
            cargo(vf, q);
            vf.add(QStringLiteral("historicoFuncionalRpps")).set(QStringLiteral("situacaoFuncional"), QStringLiteral("1"));
        }
        prog(++n);
    }
    fechar();
}

} // namespace siprev_impl
} // namespace

QString gerar(db::Transaction& tx, Arquivo a, const Opcoes& o)
{
    using namespace siprev_impl;
    const QString caminho = QDir(o.pasta.isEmpty() ? QStringLiteral(".") : o.pasta).filePath(nomeArquivo(a));
    siprev_impl::Arquivo arq(tx, caminho);
    Progresso prog {o, textoProgresso(a)};
    switch (a) {
    case siprev::Arquivo::Servidores: servidores(tx, o, arq, prog); break;
    case siprev::Arquivo::Dependentes: dependentes(tx, o, arq, prog); break;
    case siprev::Arquivo::Orgaos: orgaos(tx, arq, prog); break;
    case siprev::Arquivo::Carreiras: carreiras(tx, arq, prog); break;
    case siprev::Arquivo::Cargos: cargos(tx, arq, prog); break;
    case siprev::Arquivo::HistoricoFuncional: historicoFuncional(tx, o, arq, prog); break;
    case siprev::Arquivo::HistoricosFinanceiros: historicoFinanceiro(tx, o, arq, prog); break;
    }
    arq.commit();
    return caminho;
}

} // namespace integration::siprev
