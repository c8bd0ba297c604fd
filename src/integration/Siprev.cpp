#include "integration/Siprev.h"

#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"
#include "data/OrdemBanco.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>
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

// ------------------------------------------------------------------ history files
//
// Both history files list the own-scheme bonds' competences with their person, post,
// career and organ, grouped and ordered by the person's name and CPF, the registration
// and the competence. The pay rows are read once over the competences asked, grouped
// by their narrow codes alone (and, for the financial file, with its three sums); the
// registers' wide columns are read once into memory and the groups are put in order
// here by the database's own text order (data::compararTextoComoBanco).

struct Pessoa
{
    QString nome, cpf, pis, rg, mae;
    QDate nascimento;
    QString nomePlano, maePlano;
    int ordem = 0;   // place by name and CPF (equal for equal ones)
    int ordemTodos = 0;   // place by every column the files show (equal for equal ones)
    bool temMae = false;
};

struct CargoHistorico
{
    QString nomePlano;
    int carreira = 0;
};

struct OrgaoHistorico
{
    QString nome, nomePlano;
};

struct VinculoHistorico
{
    QDate admissao;
    QString situacao;
    bool semSituacao = true;
};

// One group of pay rows: a bond's competence with its post, organ, bond type and person.
struct GrupoFolha
{
    int vinculoFuncionario;   // index into Historico::matriculas
    int competencia;          // index into Historico::competencias
    int cargo, orgao, vinculo, funcionario;
    bool noPeriodo;           // of the competences the history lists (the month, when typed)
};

// The financial file's three sums of a group.
struct SomasGrupo
{
    sys::Currency bruta, cargoSoma, contribuicao;
    SomasGrupo& operator+=(const SomasGrupo& o)
    {
        bruta += o.bruta;
        cargoSoma += o.cargoSoma;
        contribuicao += o.contribuicao;
        return *this;
    }
};

auto chaveGrupo(const GrupoFolha& g)
{
    return std::tuple(g.vinculoFuncionario, g.competencia, g.cargo, g.orgao, g.vinculo, g.funcionario);
}

bool mesmoGrupo(const GrupoFolha& a, const GrupoFolha& b) { return chaveGrupo(a) == chaveGrupo(b); }

// One line of a history file: a group with its registers, in the file's order.
struct LinhaHistorico
{
    const Pessoa* pessoa;
    int vinculoFuncionario, competencia, cargo, orgao, tipoVinculo;
};

struct Historico
{
    std::vector<QString> matriculas;
    std::vector<int> ordemMatricula;
    std::vector<std::pair<QString, QString>> competencias;   // year, month
    std::vector<int> ordemCompetencia;
    std::vector<GrupoFolha> grupos;
    std::vector<SomasGrupo> somas;   // by index of grupos, for the financial file
    QHash<int, Pessoa> pessoas;
    QHash<int, CargoHistorico> cargos;
    QHash<int, QString> carreiras;   // plain names
    QHash<int, OrgaoHistorico> orgaos;
    QHash<int, int> tiposVinculo;    // own-scheme bond type code -> index into tipos
    std::vector<QString> tipos;
    std::vector<VinculoHistorico> vinculos;   // by index of matriculas
    std::vector<bool> temVinculo;
    std::vector<LinhaHistorico> linhas;
};

std::vector<int> ordemDe(int n, const std::function<int(int, int)>& comparar)
{
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i)
        idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return comparar(a, b) < 0; });
    std::vector<int> ordem(n);
    int lugar = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && comparar(idx[i - 1], idx[i]) != 0)
            ++lugar;
        ordem[idx[i]] = lugar;
    }
    return ordem;
}

int compararTexto(const QString& a, const QString& b) { return data::compararTextoComoBanco(a, b); }

// The pay rows' groups of the options' competences, the registers they name and the
// history's lines in order. `financeiro`: with the three sums over the typed year (the
// lines still of the typed month) and without the functional situation's filter.
Historico lerHistorico(db::Transaction& tx, const Opcoes& o, bool financeiro)
{
    Historico h;
    QHash<QString, int> porMatricula;
    QHash<QString, int> porCompetencia;
    {
        // Each pay row with its codes, read with no sort in the engine: rows of one group
        // coming together are joined as they pass; groups of equal codes that come apart
        // are joined where the lines are put in order and the sums added up.
        QSet<int> eventosPrevidencia;   // the events counted in the pension base
        if (financeiro) {
            db::Query q = abrir(tx, QStringLiteral("select codigo from proventos where ac_pmss = 'S'"), {});
            while (q.next())
                eventosPrevidencia.insert(int(q.value(0).toInt()));
        }
        const data::CondicaoFiltro comp = competencia(o, !financeiro);
        db::Query q = abrir(tx,
            QStringLiteral("select f.matricula, f.ano_ref, f.mes_ref, f.cd_cargo, f.cd_orgao, f.vinculo, f.cd_funciona")
                + (financeiro ? QStringLiteral(", f.tipofolha, f.cd_provento, f.cprov, f.vl_total_pro, f.vl_total_dsp") : QString())
                + QStringLiteral(" from folha f where 1 = 1") + comp.sql,
            comp.params);
        const bool soMes = financeiro && !o.ano.isEmpty() && !o.mes.isEmpty();
        const QStringView mes = data::semBrancosFinais(o.mes);
        QString matriculaAnterior, anoAnterior, mesAnterior;
        int m = -1, c = -1;
        bool noPeriodo = true;
        while (q.next()) {
            const QString matricula = texto(q.value(0));
            if (m < 0 || matricula != matriculaAnterior) {
                auto it = porMatricula.constFind(matricula);
                if (it == porMatricula.cend()) {
                    it = porMatricula.insert(matricula, int(h.matriculas.size()));
                    h.matriculas.push_back(matricula);
                }
                m = *it;
                matriculaAnterior = matricula;
            }
            const QString ano = texto(q.value(1)), mesRef = texto(q.value(2));
            if (c < 0 || ano != anoAnterior || mesRef != mesAnterior) {
                const QString chave = ano + u'\x1f' + mesRef;
                auto it = porCompetencia.constFind(chave);
                if (it == porCompetencia.cend()) {
                    it = porCompetencia.insert(chave, int(h.competencias.size()));
                    h.competencias.emplace_back(ano, mesRef);
                }
                c = *it;
                anoAnterior = ano;
                mesAnterior = mesRef;
                noPeriodo = !soMes || data::semBrancosFinais(mesRef) == mes;
            }
            const GrupoFolha g {m, c, int(q.value(3).toInt()), int(q.value(4).toInt()), int(q.value(5).toInt()),
                                int(q.value(6).toInt()), noPeriodo};
            SomasGrupo s;
            if (financeiro) {
                const QStringView tipo = data::semBrancosFinais(texto(q.value(7)));
                const bool normal = !(tipo == u"D" || tipo == u"A" || tipo == u"F" || tipo == u"P");
                if (normal) {
                    const db::Value provento = q.value(8);
                    const bool previdencia = !provento.isNull() && eventosPrevidencia.contains(int(provento.toInt()));
                    const sys::Currency pro = q.value(10).isNull() ? sys::Currency() : q.value(10).toCurrency();
                    const sys::Currency dsp = q.value(11).isNull() ? sys::Currency() : q.value(11).toCurrency();
                    if (previdencia) {
                        s.bruta = pro;
                        s.contribuicao = pro - dsp;
                    }
                    if (data::semBrancosFinais(texto(q.value(9))) == u"SB")
                        s.cargoSoma = pro;
                }
            }
            if (!h.grupos.empty() && mesmoGrupo(h.grupos.back(), g)) {
                if (financeiro)
                    h.somas.back() += s;
                continue;
            }
            h.grupos.push_back(g);
            if (financeiro)
                h.somas.push_back(s);
        }
    }
    h.ordemMatricula = ordemDe(int(h.matriculas.size()),
                               [&](int a, int b) { return compararTexto(h.matriculas[a], h.matriculas[b]); });
    h.ordemCompetencia = ordemDe(int(h.competencias.size()), [&](int a, int b) {
        const int r = compararTexto(h.competencias[a].first, h.competencias[b].first);
        return r != 0 ? r : compararTexto(h.competencias[a].second, h.competencias[b].second);
    });

    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, nome, cd_carreira from cargos where cd_carreira is not null"), {});
        while (q.next())
            h.cargos.insert(int(q.value(0).toInt()), CargoHistorico {plano(q.value(1)), int(q.value(2).toInt())});
    }
    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, nome from carreira"), {});
        while (q.next())
            h.carreiras.insert(int(q.value(0).toInt()), plano(q.value(1)));
    }
    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, nome from orgao"), {});
        while (q.next())
            h.orgaos.insert(int(q.value(0).toInt()), OrgaoHistorico {texto(q.value(1)), plano(q.value(1))});
    }
    {
        db::Query q = abrir(tx, QStringLiteral("select codigo, tipo_vinculo from vinculos where reg_prev = '2'"), {});
        QHash<QString, int> porTipo;
        while (q.next()) {
            const QString tipo = texto(q.value(1));
            auto t = porTipo.constFind(tipo);
            if (t == porTipo.cend()) {
                t = porTipo.insert(tipo, int(h.tipos.size()));
                h.tipos.push_back(tipo);
            }
            h.tiposVinculo.insert(int(q.value(0).toInt()), *t);
        }
    }
    h.vinculos.resize(h.matriculas.size());
    h.temVinculo.assign(h.matriculas.size(), false);
    {
        db::Query q = abrir(tx, QStringLiteral("select matricula, dat_admiss, situacao_funcional from vinculos_funcionario "
                                               "where matricula is not null"), {});
        while (q.next()) {
            const auto m = porMatricula.constFind(texto(q.value(0)));
            if (m == porMatricula.cend())
                continue;
            VinculoHistorico& v = h.vinculos[*m];
            v.admissao = q.value(1).isNull() ? QDate() : q.value(1).toDate();
            v.semSituacao = q.value(2).isNull();
            v.situacao = texto(q.value(2));
            h.temVinculo[*m] = true;
        }
    }
    {
        QSet<int> usados;
        for (const GrupoFolha& g : h.grupos)
            usados.insert(g.funcionario);
        db::Query q = abrir(tx, QStringLiteral("select matricula, nome, cpf, pis_pasep, rg, datanasc, mae from funcionario"), {});
        while (q.next()) {
            const int codigo = int(q.value(0).toInt());
            if (!usados.contains(codigo))
                continue;
            Pessoa p;
            p.nome = texto(q.value(1));
            p.cpf = texto(q.value(2));
            p.pis = texto(q.value(3));
            p.rg = texto(q.value(4));
            p.nascimento = q.value(5).isNull() ? QDate() : q.value(5).toDate();
            p.mae = texto(q.value(6));
            // A plain name equal to the stored one shares its text.
            p.nomePlano = udf_CollateBr(p.nome);
            if (p.nomePlano == p.nome)
                p.nomePlano = p.nome;
            p.maePlano = udf_CollateBr(p.mae);
            if (p.maePlano == p.mae)
                p.maePlano = p.mae;
            h.pessoas.insert(codigo, p);
        }
    }
    {
        std::vector<Pessoa*> ps;
        ps.reserve(h.pessoas.size());
        for (Pessoa& p : h.pessoas)
            ps.push_back(&p);
        auto nomeCpf = [&](int a, int b) {
            const int r = compararTexto(ps[a]->nome, ps[b]->nome);
            return r != 0 ? r : compararTexto(ps[a]->cpf, ps[b]->cpf);
        };
        const std::vector<int> ordem = ordemDe(int(ps.size()), nomeCpf);
        const std::vector<int> todos = ordemDe(int(ps.size()), [&](int a, int b) {
            int r = nomeCpf(a, b);
            if (r == 0)
                r = compararTexto(ps[a]->pis, ps[b]->pis);
            if (r == 0)
                r = compararTexto(ps[a]->rg, ps[b]->rg);
            if (r == 0)
                r = ps[a]->nascimento < ps[b]->nascimento ? -1 : ps[b]->nascimento < ps[a]->nascimento ? 1 : 0;
            if (r == 0)
                r = compararTexto(ps[a]->mae, ps[b]->mae);
            return r;
        });
        // The files show the plain names only: the stored ones served the order.
        for (std::size_t i = 0; i < ps.size(); ++i) {
            ps[i]->ordem = ordem[i];
            ps[i]->ordemTodos = todos[i];
            ps[i]->nome = QString();
            ps[i]->temMae = !ps[i]->mae.isEmpty();
            ps[i]->mae = QString();
        }
    }

    // The groups that reach a line: an own-scheme bond type, a post of a career, an
    // organ, a person and a bond register row (for the functional file, with a
    // situation other than "14").
    for (const GrupoFolha& g : h.grupos) {
        if (!g.noPeriodo || !h.temVinculo[g.vinculoFuncionario])
            continue;
        const VinculoHistorico& v = h.vinculos[g.vinculoFuncionario];
        if (!financeiro && (v.semSituacao || data::semBrancosFinais(v.situacao) == u"14"))
            continue;
        const auto tipo = h.tiposVinculo.constFind(g.vinculo);
        const auto cargo = h.cargos.constFind(g.cargo);
        const auto pessoa = h.pessoas.constFind(g.funcionario);
        if (tipo == h.tiposVinculo.cend() || cargo == h.cargos.cend() || !h.carreiras.contains(cargo->carreira)
            || !h.orgaos.contains(g.orgao) || pessoa == h.pessoas.cend())
            continue;
        h.linhas.push_back({&*pessoa, g.vinculoFuncionario, g.competencia, g.cargo, g.orgao, *tipo});
    }
    auto chave = [&](const LinhaHistorico& l) {
        return std::tuple(l.pessoa->ordem, h.ordemMatricula[l.vinculoFuncionario], h.ordemCompetencia[l.competencia],
                          l.pessoa->ordemTodos, l.cargo, l.orgao, l.tipoVinculo);
    };
    std::sort(h.linhas.begin(), h.linhas.end(),
              [&](const LinhaHistorico& a, const LinhaHistorico& b) { return chave(a) < chave(b); });
    h.linhas.erase(std::unique(h.linhas.begin(), h.linhas.end(),
                               [&](const LinhaHistorico& a, const LinhaHistorico& b) { return chave(a) == chave(b); }),
                   h.linhas.end());
    h.linhas.shrink_to_fit();
    if (!financeiro)
        std::vector<GrupoFolha>().swap(h.grupos);
    return h;
}

// The servant's description shared by both history files.
void servidor(XmlElement& s, const Pessoa& p)
{
    s.set(QStringLiteral("nome"), p.nomePlano);
    s.set(QStringLiteral("numeroCPF"), p.cpf);
    if (!p.pis.isEmpty())
        s.set(QStringLiteral("numeroNIT"), p.pis);
    if (!p.rg.isEmpty())
        s.set(QStringLiteral("numeroRG"), p.rg);
    if (p.nascimento.isValid())
        s.set(QStringLiteral("dataNascimento"), data(p.nascimento));
    if (p.temMae)
        s.set(QStringLiteral("nomeMae"), p.maePlano);
}

void cargo(XmlElement& pai, const Historico& h, const LinhaHistorico& l)
{
    const CargoHistorico& cg = h.cargos[l.cargo];
    XmlElement& c = pai.add(QStringLiteral("cargo"));
    c.set(QStringLiteral("nome"), cg.nomePlano);
    XmlElement& car = c.add(QStringLiteral("carreira"));
    car.set(QStringLiteral("nome"), h.carreiras[cg.carreira]);
    XmlElement& org = car.add(QStringLiteral("orgao"));
    org.set(QStringLiteral("nome"), h.orgaos[l.orgao].nomePlano);
    org.set(QStringLiteral("poder"), QStringLiteral("1"));
}

std::optional<QDate> cortar(CortePeriodos& corte, const Historico& h, const LinhaHistorico& l)
{
    const auto& [ano, mes] = h.competencias[l.competencia];
    return corte.linha(h.matriculas[l.vinculoFuncionario], h.vinculos[l.vinculoFuncionario].admissao, ano, mes,
                       h.orgaos[l.orgao].nome);
}

void historicoFuncional(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    const Historico h = lerHistorico(tx, o, false);
    prog.total = int(h.linhas.size());
    CortePeriodos corte;
    int n = 0;
    for (const LinhaHistorico& l : h.linhas) {
        if (const auto periodo = cortar(corte, h, l)) {
            const QString dia = data(*periodo);
            const QString& matricula = h.matriculas[l.vinculoFuncionario];
            QString situacao = h.vinculos[l.vinculoFuncionario].situacao;
            if (situacao.isEmpty())
                situacao = QStringLiteral("1");
            XmlElement v(QStringLiteral("vinculosFuncionaisRpps"));
            v.set(QStringLiteral("matricula"), udf_CollateBr(matricula));
            v.set(QStringLiteral("operacao"), QStringLiteral("I"));
            v.set(QStringLiteral("regime"), QStringLiteral("1"));
            v.set(QStringLiteral("situacaoFuncional"), situacao);
            v.set(QStringLiteral("tipoServidor"), QStringLiteral("1"));
            v.set(QStringLiteral("tipoVinculo"), h.tipos[l.tipoVinculo]);
            v.set(QStringLiteral("dataIngressoOrgao"), dia);
            v.set(QStringLiteral("dataIngressoCarreira"), dia);
            v.set(QStringLiteral("dataExercicioCargo"), dia);
            XmlElement& org = v.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), h.orgaos[l.orgao].nome);
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            servidor(v.add(QStringLiteral("servidor")), *l.pessoa);
            cargo(v, h, l);
            XmlElement& hf = v.add(QStringLiteral("historicosFuncionaisRpps"));
            hf.set(QStringLiteral("descricaoLocalTrabalho"), QString());
            hf.set(QStringLiteral("abonoPermanencia"), QStringLiteral("0"));
            for (const char* vazio : {"dataFimRgps", "dataInicioAbonoPermanencia", "dataInicioRgps",
                     "dataPublicacaoCessao", "dataSaidaCargo", "descricaoAtoNomeacao", "descricaoClasseCargo",
                     "descricaoDuracaoJornada"})
                hf.set(QLatin1String(vazio), QString());
            hf.set(QStringLiteral("descricaoPadraoCargo"), QStringLiteral("I"));
            hf.set(QStringLiteral("descricaoPortariaCessao"), QString());
            hf.set(QStringLiteral("periodoRgps"), QString());
            hf.set(QStringLiteral("situacaoFuncional"), situacao);
            hf.set(QStringLiteral("dataMovimentacao"), dia);
            arq.write(v);
        }
        prog(++n);
    }
}

void historicoFinanceiro(db::Transaction& tx, const Opcoes& o, Arquivo& arq, Progresso& prog)
{
    Historico h = lerHistorico(tx, o, true);
    prog.total = int(h.linhas.size());

    // Each bond's competences of the typed year with their three sums, per person (by
    // name and CPF): every pay row of the bond and year counts, whatever its post.
    struct Soma
    {
        int vinculoFuncionario, pessoa, competencia;
        sys::Currency bruta, cargoSoma, contribuicao;
    };
    std::vector<Soma> somas;
    somas.reserve(h.grupos.size());
    for (std::size_t i = 0; i < h.grupos.size(); ++i) {
        const GrupoFolha& g = h.grupos[i];
        const auto p = h.pessoas.constFind(g.funcionario);
        if (p != h.pessoas.cend())
            somas.push_back({h.ordemMatricula[g.vinculoFuncionario], p->ordem, h.ordemCompetencia[g.competencia],
                             h.somas[i].bruta, h.somas[i].cargoSoma, h.somas[i].contribuicao});
    }
    std::vector<GrupoFolha>().swap(h.grupos);
    std::vector<SomasGrupo>().swap(h.somas);
    auto chaveSoma = [](const Soma& s) { return std::tuple(s.vinculoFuncionario, s.pessoa, s.competencia); };
    std::sort(somas.begin(), somas.end(), [&](const Soma& a, const Soma& b) { return chaveSoma(a) < chaveSoma(b); });
    {
        std::size_t fim = 0;
        for (std::size_t i = 0; i < somas.size(); ++i) {
            if (fim > 0 && chaveSoma(somas[fim - 1]) == chaveSoma(somas[i])) {
                somas[fim - 1].bruta += somas[i].bruta;
                somas[fim - 1].cargoSoma += somas[i].cargoSoma;
                somas[fim - 1].contribuicao += somas[i].contribuicao;
            } else {
                somas[fim++] = somas[i];
            }
        }
        somas.resize(fim);
    }
    std::vector<int> competenciaPorOrdem(h.competencias.size());
    for (std::size_t c = 0; c < h.competencias.size(); ++c)
        competenciaPorOrdem[h.ordemCompetencia[c]] = int(c);

    std::optional<XmlElement> atual;
    int vinculoAtual = -1;
    std::vector<int> pessoasAtuais;   // the persons' places the bond's lines came under, in order
    auto fechar = [&] {
        if (!atual)
            return;
        const int ordemVinculo = h.ordemMatricula[vinculoAtual];
        for (const int pessoa : pessoasAtuais) {
            auto it = std::lower_bound(somas.begin(), somas.end(), std::tuple(ordemVinculo, pessoa, -1),
                                       [&](const Soma& s, const auto& k) { return chaveSoma(s) < k; });
            for (; it != somas.end() && it->vinculoFuncionario == ordemVinculo && it->pessoa == pessoa; ++it) {
                const auto& [a, m] = h.competencias[competenciaPorOrdem[it->competencia]];
                XmlElement& d = atual->add(QStringLiteral("dadosHistoricoFinanceiro"));
                d.set(QStringLiteral("anoContribuicao"), a);
                d.set(QStringLiteral("mesContribuicao"), m);
                d.set(QStringLiteral("compoeMediaBeneficio"), QStringLiteral("1"));
                d.set(QStringLiteral("decimoTerceiroSalario"), QStringLiteral("0"));
                d.set(QStringLiteral("folhaPagamento"), a + m + QStringLiteral("01"));
                d.set(QStringLiteral("remuneracaoBruta"), FuncaoGeral::FormatarValor(it->bruta));
                d.set(QStringLiteral("remuneracaoCargo"), FuncaoGeral::FormatarValor(it->cargoSoma));
                d.set(QStringLiteral("remuneracaoContrib"), FuncaoGeral::FormatarValor(it->contribuicao));
            }
        }
        arq.write(*atual);
        atual.reset();
    };

    CortePeriodos corte;
    int n = 0;
    for (const LinhaHistorico& l : h.linhas) {
        if (!atual || l.vinculoFuncionario != vinculoAtual) {
            fechar();
            vinculoAtual = l.vinculoFuncionario;
            pessoasAtuais.clear();
            atual.emplace(QStringLiteral("historicosFinanceiros"));
            atual->set(QStringLiteral("operacao"), QStringLiteral("I"));
            XmlElement& vf = atual->add(QStringLiteral("vinculoFuncional"));
            XmlElement& org = vf.add(QStringLiteral("orgao"));
            org.set(QStringLiteral("nome"), h.orgaos[l.orgao].nomePlano);
            org.set(QStringLiteral("poder"), QStringLiteral("1"));
            servidor(vf.add(QStringLiteral("servidor")), *l.pessoa);
            vf.set(QStringLiteral("tipoServidor"), QStringLiteral("1"));
            vf.set(QStringLiteral("regime"), QStringLiteral("1"));
        }
        if (pessoasAtuais.empty() || pessoasAtuais.back() != l.pessoa->ordem)
            pessoasAtuais.push_back(l.pessoa->ordem);
        if (const auto periodo = cortar(corte, h, l)) {
            const QString dia = data(*periodo);
            XmlElement& vf = *atual->child(QStringLiteral("vinculoFuncional"));
            vf.set(QStringLiteral("dataIngressoOrgao"), dia);
            vf.set(QStringLiteral("dataExercicioCargo"), dia);
            vf.set(QStringLiteral("dataIngressoCarreira"), dia);
            vf.set(QStringLiteral("matricula"), h.matriculas[l.vinculoFuncionario]);
            vf.set(QStringLiteral("situacaoFuncional"), QStringLiteral("1"));
            vf.set(QStringLiteral("tipoVinculo"), h.tipos[l.tipoVinculo]);
            cargo(vf, h, l);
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
