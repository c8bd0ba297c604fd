#include "courts/GeracaoSiaiRN.h"

#include "courts/BlocoPorNome.h"

#include "data/CollateBr.h"
#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralSql.h"
#include "platform/textfile/Writer.h"
#include "platform/textfile/XmlLatin1.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>

namespace courts::siairn {

using data::AndamentoExportacao;
using data::ErrosExportacao;
using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;
using textfile::XmlElement;

namespace siai_impl {

const QString kTotal = QStringLiteral("TOTAL_DE_LINHAS");
// Placed after the last column of a selection: its number of rows on every row, for the gauge.
const QString kContagem = QStringLiteral(", count(*) over () as TOTAL_DE_LINHAS ");

QString texto(const QryTemp& q, const QString& coluna)
{
    const db::Value v = q.value(coluna);
    return v.isNull() ? QString() : v.toString();
}
QString texto(const QryTemp& q, const char* coluna) { return texto(q, QString::fromLatin1(coluna)); }
QDate data(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toDate(); }
bool nulo(const QryTemp& q, const char* coluna) { return q.isNull(QString::fromLatin1(coluna)); }
// Null or only blanks.
bool emBranco(const QString& v) { return v.trimmed().isEmpty(); }
qint64 total(const QryTemp& q) { return q.value(kTotal).toInt(); }

void abrir(const DbCtx& c, QryTemp& q, const QString& sql, const SqlParams& params = {})
{
    FuncaoGeral::SelectSQL(q, sql, params, false, c.env);
}

SqlParams competencia(const Parametros& p) { return {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}}; }

// "YYYY-MM-DD"; an empty date gives the empty text.
QString dataXml(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

XmlElement el(const QString& nome, const QString& valor)
{
    XmlElement e(nome);
    e.setText(valor);
    return e;
}

bool pisValido(const QString& pis)
{
    try {
        return FuncaoGeral::fc_valida_pispasep(pis);
    } catch (const std::exception&) {
        return false; // a letter or a blank among the digits
    }
}

XmlElement responsavel(const QString& nome, const Responsavel& r)
{
    XmlElement e(nome);
    e.add(el(QStringLiteral("cpf"), r.cpf));
    e.add(el(QStringLiteral("nome"), r.nome));
    e.add(el(QStringLiteral("email"), r.email));
    e.add(el(QStringLiteral("telefone"), r.telefone));
    return e;
}

// The nine header elements of both files; the key is taken at the moment of the call.
void cabecalho(textfile::XmlLatin1Lines& x, const Parametros& p, const QString& tipoRemessa)
{
    const QDateTime agora = p.agora ? p.agora() : QDateTime::currentDateTime();
    x.write(el(QStringLiteral("chave"), chaveRemessa(p.unidade, agora, p.seq)));
    x.write(el(QStringLiteral("tipoRemessa"), tipoRemessa));
    x.write(el(QStringLiteral("ano"), p.ano));
    x.write(el(QStringLiteral("mes"), p.mes));
    x.write(el(QStringLiteral("retificacao"), p.retificacao ? QStringLiteral("S") : QStringLiteral("N")));
    x.write(el(QStringLiteral("dataCriacao"), dataXml(p.dataCriacao)));
    x.write(el(QStringLiteral("sistemaGerador"), QStringLiteral("Sistema Gerador")));
    x.write(responsavel(QStringLiteral("responsavelGeral"), p.geral));
    x.write(responsavel(QStringLiteral("responsavelEnvio"), p.envio));
}

// The personal columns of the staff table's selections (person and bond).
const QString kPessoais = QStringLiteral(
    "vf.MATRICULA, fu.NOME, fu.DATANASC, fu.GRAU_INSTRUCAO, fu.PAI, fu.MAE, fu.ESTADO_CIVIL, fu.SEXO, fu.CPF, "
    "fu.RG, fu.ORG_EMISSOR, fu.RG_UFORGEMIS, fu.T_ELEITOR, fu.PIS_PASEP, vf.BANCO, vf.AGENCIA, vf.CONTA ");
// The bonds of the staff table: with their person, post, posting and bond type, and pay rows
// in the competence.
const QString kBondsQuadro = QStringLiteral(
    "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA "
    "join CARGOS c on c.CODIGO = vf.CARGO "
    "join LOTACAO l on l.CODIGO = vf.LOTACAO "
    "join VINCULOS v on v.CODIGO = vf.VINCULO ");
// The bond has pay rows in the competence (probed through the bond's index).
const QString kComFolha = QStringLiteral(
    "exists (select 1 from FOLHA f0 where f0.MATRICULA = vf.MATRICULA and f0.ANO_REF = :ANO and f0.MES_REF = :MES) ");
const QString kServidores = QStringLiteral("vf.ATIVO = 'S' and v.TIPO_PENSAO_SIAI is not null ");
const QString kPensionistas = QStringLiteral("v.TIPO_PENSAO_SIAI in ('1', '2') ");

// A column of a block's rows: its name and the table column whose type it has.
struct ColunaBloco
{
    const char* nome;
    const char* origem;
};

// The block columns of kPessoais followed by `outras`.
std::vector<ColunaBloco> colunasPessoais(std::initializer_list<ColunaBloco> outras)
{
    std::vector<ColunaBloco> c{
            {"MATRICULA", "VINCULOS_FUNCIONARIO.MATRICULA"}, {"NOME", "FUNCIONARIO.NOME"},
            {"DATANASC", "FUNCIONARIO.DATANASC"}, {"GRAU_INSTRUCAO", "FUNCIONARIO.GRAU_INSTRUCAO"},
            {"PAI", "FUNCIONARIO.PAI"}, {"MAE", "FUNCIONARIO.MAE"},
            {"ESTADO_CIVIL", "FUNCIONARIO.ESTADO_CIVIL"}, {"SEXO", "FUNCIONARIO.SEXO"},
            {"CPF", "FUNCIONARIO.CPF"}, {"RG", "FUNCIONARIO.RG"},
            {"ORG_EMISSOR", "FUNCIONARIO.ORG_EMISSOR"}, {"RG_UFORGEMIS", "FUNCIONARIO.RG_UFORGEMIS"},
            {"T_ELEITOR", "FUNCIONARIO.T_ELEITOR"}, {"PIS_PASEP", "FUNCIONARIO.PIS_PASEP"},
            {"BANCO", "VINCULOS_FUNCIONARIO.BANCO"}, {"AGENCIA", "VINCULOS_FUNCIONARIO.AGENCIA"},
            {"CONTA", "VINCULOS_FUNCIONARIO.CONTA"},
    };
    c.insert(c.end(), outras.begin(), outras.end());
    return c;
}

// A block over bonds in name and registration order that sorts no more than one name's bonds:
// the persons' names walked through their index (blocoPorNome), and for each name the columns
// `lista` of its bonds of `origem` ("from ...", with vf for VINCULOS_FUNCIONARIO and fu for
// FUNCIONARIO) that meet `condicao`, by registration, each bond's row then given to `corpo` (a
// suspend, or a loop that suspends).
QString blocoPorVinculo(const std::vector<ColunaBloco>& colunas, const QString& lista, const QString& origem,
                        const QString& condicao, std::initializer_list<const char*> naoLidas, const QString& declaracoes,
                        const QString& corpo)
{
    QStringList saida, lidas;
    for (const ColunaBloco& coluna : colunas) {
        const QString nome = QString::fromLatin1(coluna.nome);
        saida << nome + QStringLiteral(" type of column ") + QString::fromLatin1(coluna.origem);
        if (std::find_if(naoLidas.begin(), naoLidas.end(), [&](const char* n) { return nome == QLatin1String(n); })
            == naoLidas.end())
            lidas << u':' + nome;
    }
    return blocoPorNome(
        QStringLiteral("ANO type of column FOLHA.ANO_REF = :ANO, MES type of column FOLHA.MES_REF = :MES"),
        saida.join(QStringLiteral(", ")), declaracoes,
        QStringLiteral("for select ") + lista + u' ' + origem + QStringLiteral("where (") + condicao
            + QStringLiteral(") and fu.NOME = :NOME_GRUPO order by vf.MATRICULA into ") + lidas.join(QStringLiteral(", "))
            + QStringLiteral(" do begin ") + corpo + QStringLiteral(" end"));
}

// The servants' rows of the staff table, in name and registration order, each with the bond type
// of its pay rows (a row for each change of type as the bond's rows pass, normally one): a block
// that walks the names through their index, reads and sorts only a name's servants and probes
// each one's pay rows through the bond's index. Nothing is sorted per servant: its types are
// ordered by the caller.
QString blocoServidores()
{
    return blocoPorVinculo(
        colunasPessoais({
            {"DEDICACAO_EXCLUSIVA_SIAI", "VINCULOS_FUNCIONARIO.DEDICACAO_EXCLUSIVA_SIAI"},
            {"NOME_CARGO", "CARGOS.NOME"}, {"CODIGO_SETOR", "SETOR.CODIGO"}, {"NOME_SETOR", "SETOR.NOME"},
            {"DAT_ADMISS", "VINCULOS_FUNCIONARIO.DAT_ADMISS"}, {"DATA_DESLIG", "VINCULOS_FUNCIONARIO.DATA_DESLIG"},
            {"HORA_SEM", "VINCULOS_FUNCIONARIO.HORA_SEM"},
            // The bond type of a pay row.
            {"VINCULO", "FOLHA.VINCULO"},
        }),
        kPessoais
            + QStringLiteral(", vf.DEDICACAO_EXCLUSIVA_SIAI, c.NOME, s.CODIGO, s.NOME, vf.DAT_ADMISS, vf.DATA_DESLIG, "
                             "vf.HORA_SEM"),
        QStringLiteral("from VINCULOS_FUNCIONARIO vf ") + kBondsQuadro + QStringLiteral("left join SETOR s on s.CODIGO = vf.SETOR "),
        // A bond without pay rows in the competence gives no row: the loop over them is empty.
        kServidores,
        {"VINCULO"}, QStringLiteral("declare variable ANTERIOR type of column FOLHA.VINCULO; "),
        QStringLiteral("ANTERIOR = null; "
                       "for select f.VINCULO from FOLHA f where f.MATRICULA = :MATRICULA "
                       "and f.ANO_REF = :ANO and f.MES_REF = :MES into :VINCULO do "
                       "if (VINCULO is distinct from ANTERIOR) then begin ANTERIOR = VINCULO; suspend; end"));
}

XmlElement dadosPessoais(const QryTemp& q, bool servidor)
{
    auto dobrado = [servidor](const QString& v) { return servidor ? maiusculasSemAcento(v) : v; };
    XmlElement d(QStringLiteral("dadosPessoais"));
    d.add(el(QStringLiteral("nome"), dobrado(texto(q, "NOME"))));
    d.add(el(QStringLiteral("dataNascimento"), dataXml(data(q, "DATANASC"))));
    const QString grau = texto(q, "GRAU_INSTRUCAO");
    if (servidor) {
        const QString esc = maiusculasSemAcento(escolaridadeServidor(grau));
        if (!esc.isEmpty())
            d.add(el(QStringLiteral("escolaridade"), esc));
    } else {
        d.add(el(QStringLiteral("escolaridade"), escolaridadePensionista(grau)));
    }
    const QString pai = texto(q, "PAI"), mae = texto(q, "MAE");
    if (servidor ? !emBranco(pai) : !pai.isEmpty())
        d.add(el(QStringLiteral("nomePai"), dobrado(pai)));
    if (servidor ? !emBranco(mae) : !mae.isEmpty())
        d.add(el(QStringLiteral("nomeMae"), dobrado(mae)));
    // The civil-state code is never blank: a servant's optional element is always written.
    d.add(el(QStringLiteral("estadoCivil"), dobrado(estadoCivil(texto(q, "ESTADO_CIVIL")))));
    d.add(el(QStringLiteral("sexo"), texto(q, "SEXO")));
    d.add(el(QStringLiteral("pne"), QStringLiteral("N")));
    d.add(el(QStringLiteral("cpf"), dobrado(texto(q, "CPF"))));
    if (const QString id = identidade(texto(q, "RG"), texto(q, "ORG_EMISSOR"), texto(q, "RG_UFORGEMIS"), servidor);
        !id.isEmpty())
        d.add(el(QStringLiteral("identidade"), id));
    if (const QString t = tituloEleitor(texto(q, "T_ELEITOR"), servidor); !t.isEmpty())
        d.add(el(QStringLiteral("tituloEleitor"), t));
    const QString pis = texto(q, "PIS_PASEP");
    if (!FuncaoGeral::retira_carac_espec(pis).trimmed().isEmpty())
        d.add(el(QStringLiteral("pisPasep"), servidor ? FuncaoGeral::retira_carac_espec(pis) : pis));
    d.add(el(QStringLiteral("banco"), dobrado(texto(q, "BANCO"))));
    d.add(el(QStringLiteral("agencia"), dobrado(texto(q, "AGENCIA"))));
    d.add(el(QStringLiteral("conta"), dobrado(texto(q, "CONTA"))));
    return d;
}

// A servant's bond as the staff table writes it.
struct VinculoServidor
{
    QString matricula, cargo, lotacao, dedicacao, cargaHoraria;
    QDate admissao;
    std::optional<QDate> desligamento;
    bool comSetor = false; // the bond's sector is registered
};

VinculoServidor vinculoServidor(const QryTemp& b)
{
    VinculoServidor v;
    v.matricula = texto(b, "MATRICULA");
    v.cargo = texto(b, "NOME_CARGO");
    v.lotacao = texto(b, "NOME_SETOR");
    v.dedicacao = texto(b, "DEDICACAO_EXCLUSIVA_SIAI");
    v.cargaHoraria = texto(b, "HORA_SEM");
    v.admissao = data(b, "DAT_ADMISS");
    if (!nulo(b, "DATA_DESLIG"))
        v.desligamento = data(b, "DATA_DESLIG");
    v.comSetor = !nulo(b, "CODIGO_SETOR");
    return v;
}

// The SIAI codes of a bond type (VINCULOS), as stored (a null one is empty here and sorts first).
struct TipoSiai
{
    QString regime, forma, situacao, tipo;
    bool nulo[4] = {};
    // The order of `order by TIPO_VINCULO_SIAI, TIPO_REGIME_JURIDICO_SIAI, TIPO_FORMA_INGRESSO_SIAI,
    // TIPO_SITUACAO_FUNCIONAL_SIAI`: nulls first, trailing blanks not counted.
    bool operator<(const TipoSiai& o) const
    {
        const QString* a[] = {&tipo, &regime, &forma, &situacao};
        const QString* b[] = {&o.tipo, &o.regime, &o.forma, &o.situacao};
        const int ia[] = {3, 0, 1, 2};
        for (int i = 0; i < 4; ++i) {
            const bool na = nulo[ia[i]], nb = o.nulo[ia[i]];
            if (na != nb)
                return na;
            if (na)
                continue;
            auto semBrancos = [](const QString* t) {
                qsizetype n = t->size();
                while (n > 0 && t->at(n - 1) == u' ')
                    --n;
                return QStringView(*t).left(n);
            };
            const int c = semBrancos(a[i]).compare(semBrancos(b[i]));
            if (c != 0)
                return c < 0;
        }
        return false;
    }
    QString codigos() const { return QStringList{regime, forma, situacao, tipo}.join(QChar(0x1f)); }
};

// The eleven bond elements and "vinculos" of one of a servant's bond types.
void elementosVinculo(XmlElement& s, const VinculoServidor& b, const TipoSiai& t)
{
    s.add(el(QStringLiteral("matricula"), b.matricula));
    s.add(el(QStringLiteral("cargo"), maiusculasSemAcento(b.cargo)));
    s.add(el(QStringLiteral("lotacao"), maiusculasSemAcento(b.lotacao)));
    s.add(el(QStringLiteral("dedicacaoExclusiva"), b.dedicacao));
    s.add(el(QStringLiteral("dataAdmissao"), dataXml(b.admissao)));
    if (b.desligamento)
        s.add(el(QStringLiteral("dataDesligamento"), dataXml(*b.desligamento)));
    s.add(el(QStringLiteral("cargaHoraria"), b.cargaHoraria));
    s.add(el(QStringLiteral("regimeJuridico"), t.regime.left(2)));
    s.add(el(QStringLiteral("formaIngresso"), t.forma.left(2)));
    s.add(el(QStringLiteral("situacaoFuncional"), t.situacao.left(2)));
    s.add(el(QStringLiteral("tipoVinculo"), t.tipo.left(2)));
    XmlElement& vs = s.add(QStringLiteral("vinculos"));
    XmlElement& v = vs.add(QStringLiteral("vinculo"));
    v.set(QStringLiteral("codigo"), t.tipo);
    if (b.admissao.isValid())
        v.set(QStringLiteral("dataInicio"), dataXml(b.admissao));
}

void erro(ErrosExportacao& e, const QString& tipo, const QString& tipoDesc, const QString& chave,
          const QString& descChave, const QString& mensagem)
{
    e.adicionar(tipo, tipoDesc, chave, descChave, mensagem);
}

} // namespace siai_impl

using namespace siai_impl;

// ------------------------------------------------------------------ values

Configuracao lerConfiguracao(const DbCtx& c)
{
    QryTemp q(c.tx);
    abrir(c, q,
          QStringLiteral("select CODIGO, COD_UG_SIAI, SEQ_SIAI, NOME_RESP_GERAL, CPF_RESP_GERAL, EMAIL_RESP_GERAL, "
                         "TELEFONE_RESP_GERAL, NOME_RESP_ENVIO, CPF_RESP_ENVIO, EMAIL_RESP_ENVIO, TELEFONE_RESP_ENVIO "
                         "from PARAMS_SYSTEM order by CODIGO"));
    Configuracao cfg;
    if (!q.next())
        return cfg;
    cfg.codigo = q.value(QStringLiteral("CODIGO")).toInt();
    cfg.unidade = texto(q, "COD_UG_SIAI");
    if (!nulo(q, "SEQ_SIAI"))
        cfg.seq = q.value(QStringLiteral("SEQ_SIAI")).toInt();
    cfg.geral = {texto(q, "NOME_RESP_GERAL"), texto(q, "CPF_RESP_GERAL"), texto(q, "EMAIL_RESP_GERAL"),
                 texto(q, "TELEFONE_RESP_GERAL")};
    cfg.envio = {texto(q, "NOME_RESP_ENVIO"), texto(q, "CPF_RESP_ENVIO"), texto(q, "EMAIL_RESP_ENVIO"),
                 texto(q, "TELEFONE_RESP_ENVIO")};
    return cfg;
}

QString seqTexto(std::optional<qint64> seq)
{
    return (seq ? QString::number(*seq) : QString()).rightJustified(4, u'0');
}

bool cpfValido(const QString& cpf)
{
    try {
        return FuncaoGeral::VeriCPF(cpf);
    } catch (const std::exception&) {
        return false;
    }
}

QString pastaSaida(const QString& raiz, const QString& unidade)
{
    QString pasta = QDir(raiz).filePath(QStringLiteral("SIAIRN"));
    if (!emBranco(unidade))
        pasta += u'/' + unidade;
    return pasta + u'/';
}

QString chaveRemessa(const QString& unidade, const QDateTime& momento, const QString& seq)
{
    // Hour and seconds: the keys the court has received so far carry them.
    const QString m = momento.toString(QStringLiteral("yyyy.MMdd.")) + momento.toString(QStringLiteral("hh"))
                    + momento.toString(QStringLiteral("ss"));
    return unidade + u'.' + m + u'.' + seq;
}

QString valorSiai(sys::Currency valor) { return valor.toString(2); }

QString escolaridadeServidor(const QString& g)
{
    const QString e = escolaridadePensionista(g);
    return e.isEmpty() ? QStringLiteral("99") : e;
}

QString escolaridadePensionista(const QString& g)
{
    if (g == QLatin1String("01"))
        return QStringLiteral("99");
    if (g == QLatin1String("02") || g == QLatin1String("03") || g == QLatin1String("04"))
        return QStringLiteral("40");
    if (g == QLatin1String("05"))
        return QStringLiteral("41");
    if (g == QLatin1String("06") || g == QLatin1String("07"))
        return QStringLiteral("42");
    if (g == QLatin1String("08") || g == QLatin1String("09"))
        return QStringLiteral("43");
    if (g == QLatin1String("10"))
        return QStringLiteral("45");
    if (g == QLatin1String("11"))
        return QStringLiteral("46");
    return {}; // "00" and anything else
}

QString estadoCivil(const QString& e)
{
    static const QString de = QStringLiteral("CDJSEV");
    const qsizetype i = e.size() == 1 ? de.indexOf(e.at(0)) : -1;
    return i < 0 ? QStringLiteral("99") : QString::number(50 + i);
}

QString identidade(const QString& rg, const QString& orgao, const QString& uf, bool servidor)
{
    const QString numero = FuncaoGeral::retira_carac_espec(rg).trimmed();
    if (numero.isEmpty() || FuncaoGeral::retira_carac_espec(uf.trimmed()).isEmpty())
        return {};
    // A server's issuing body in plain capitals: its accented letters folded, never dropped with the signs.
    const QString emissor = servidor ? FuncaoGeral::retira_carac_espec(maiusculasSemAcento(orgao)) : orgao;
    const QString estado = servidor ? FuncaoGeral::retira_carac_espec(uf) : uf;
    return numero.left(9).rightJustified(9, u'0') + u'-' + emissor + u'-' + estado;
}

QString tituloEleitor(const QString& titulo, bool servidor)
{
    const QString limpo = FuncaoGeral::retira_carac_espec(titulo).trimmed();
    if (limpo.isEmpty())
        return {};
    return (servidor ? limpo : titulo.trimmed()).left(12).rightJustified(12, u'0');
}

// ------------------------------------------------------------------ checks

namespace {
const QString kErroFuncionario = QStringLiteral("ERRO_FUNCIONARIO");
const QString kErroVinculo = QStringLiteral("ERRO_VINCULO");
const QString kErroProvento = QStringLiteral("ERRO_PROVENTO");
const QString kErroUG = QStringLiteral("ERRO_UG");
const QString kDescFuncionario = QStringLiteral("Erros nos Funcionários :");
const QString kDescVinculo = QStringLiteral("Erros nos Vínculos :");
const QString kDescProvento = QStringLiteral("Erros nos Eventos :");
const QString kDescUG = QStringLiteral("Erros Unidade Gestora :");
} // namespace

Verificacao validadaFuncionarios(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        // Every bond with pay rows in the competence or active, by name and registration; their
        // number counted apart (a window over the wide rows would hold them all once more).
        const QString origem = QStringLiteral(
            "from VINCULOS_FUNCIONARIO vf join VINCULOS v on v.CODIGO = vf.VINCULO "
            "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA ");
        const QString condicao = QStringLiteral(
            "vf.ATIVO = 'S' or exists (select 1 from FOLHA f where f.MATRICULA = vf.MATRICULA "
            "and f.ANO_REF = :ANO and f.MES_REF = :MES)");
        qint64 linhas = 0;
        {
            QryTemp n(c.tx);
            abrir(c, n, QStringLiteral("select count(*) ") + origem + QStringLiteral("where ") + condicao, competencia(p));
            if (n.next())
                linhas = n.value(0).toInt();
        }
        // In name order, no more than one name's bonds sorted.
        QryTemp q(c.tx);
        abrir(c, q,
              blocoPorVinculo(
                  {{"TIPO_PIS_PASEP", "FUNCIONARIO.TIPO_PIS_PASEP"}, {"DTA_INCLUSAO_SIAI", "VINCULOS_FUNCIONARIO.DTA_INCLUSAO_SIAI"},
                   {"INSTITUIDOR_PENSAO_SIAI", "VINCULOS_FUNCIONARIO.INSTITUIDOR_PENSAO_SIAI"},
                   {"TIPO_PENSAO_SIAI", "VINCULOS.TIPO_PENSAO_SIAI"}, {"DATANASC", "FUNCIONARIO.DATANASC"},
                   {"PIS_PASEP", "FUNCIONARIO.PIS_PASEP"}, {"NOME", "FUNCIONARIO.NOME"},
                   {"GRAU_INSTRUCAO", "FUNCIONARIO.GRAU_INSTRUCAO"}, {"CPF", "FUNCIONARIO.CPF"}, {"SEXO", "FUNCIONARIO.SEXO"},
                   {"MATRICULA", "VINCULOS_FUNCIONARIO.MATRICULA"}, {"HORA_SEM", "VINCULOS_FUNCIONARIO.HORA_SEM"},
                   {"CARGO", "VINCULOS_FUNCIONARIO.CARGO"}, {"FONTE", "VINCULOS_FUNCIONARIO.FONTE"},
                   {"SETOR", "VINCULOS_FUNCIONARIO.SETOR"}, {"BANCO", "VINCULOS_FUNCIONARIO.BANCO"},
                   {"AGENCIA", "VINCULOS_FUNCIONARIO.AGENCIA"}, {"CONTA", "VINCULOS_FUNCIONARIO.CONTA"}},
                  QStringLiteral("fu.TIPO_PIS_PASEP, vf.DTA_INCLUSAO_SIAI, vf.INSTITUIDOR_PENSAO_SIAI, "
                                 "v.TIPO_PENSAO_SIAI, fu.DATANASC, fu.PIS_PASEP, fu.NOME, fu.GRAU_INSTRUCAO, fu.CPF, fu.SEXO, "
                                 "vf.MATRICULA, vf.HORA_SEM, vf.CARGO, vf.FONTE, vf.SETOR, vf.BANCO, vf.AGENCIA, vf.CONTA"),
                  origem, condicao, {}, {}, QStringLiteral("suspend;")),
              competencia(p));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Funcionários: "), n, linhas);
            const QString chave = texto(q, "MATRICULA"), nome = texto(q, "NOME");
            auto falta = [&](const QString& mensagem) {
                erro(e, kErroFuncionario, kDescFuncionario, chave, nome, mensagem);
            };
            const QString instituidor = texto(q, "INSTITUIDOR_PENSAO_SIAI");
            if (nulo(q, "DTA_INCLUSAO_SIAI") && !instituidor.isEmpty())
                falta(QStringLiteral("Preencha a data do Instituidor da Pensão. Favor preenchê-lo."));
            if (!nulo(q, "HORA_SEM") && q.value(QStringLiteral("HORA_SEM")).toInt() > 44)
                falta(QStringLiteral("Carga Horária inválida ") + texto(q, "HORA_SEM") + QStringLiteral(" h "));
            if (texto(q, "TIPO_PENSAO_SIAI") == QLatin1String("1") && instituidor.isEmpty())
                falta(QStringLiteral("Se o funcionário é pensionista previdenciário, preencha o Instituidor da Pensão."));
            if (emBranco(texto(q, "CARGO")))
                falta(QStringLiteral("Preencha o campo Cargo no cadastro de Vínculos do Funcionário."));
            if (emBranco(texto(q, "FONTE")))
                falta(QStringLiteral("Preencha o campo Fonte no cadastro de Vínculos do Funcionário."));
            if (emBranco(texto(q, "SETOR")))
                falta(QStringLiteral("Preencha o campo Setor no cadastro de Vínculos do Funcionário."));
            if (emBranco(texto(q, "HORA_SEM")))
                falta(QStringLiteral("Preencha o campo Carga Horária Semanal."));
            if (nulo(q, "DATANASC"))
                falta(QStringLiteral("Valor do campo Data de Nascimento inválido: ")
                      + FuncaoGeral::FormataData(data(q, "DATANASC")));
            if (texto(q, "TIPO_PIS_PASEP") != QLatin1String("3") && !pisValido(texto(q, "PIS_PASEP")))
                falta(QStringLiteral("Campo do Pis/pasep Inválido."));
            const QString sexo = texto(q, "SEXO");
            if (sexo.isEmpty() || !QStringLiteral("_M_F").contains(sexo))
                falta(QStringLiteral("Valor do campo Sexo inválido."));
            if (!cpfValido(texto(q, "CPF")))
                falta(QStringLiteral("CPF Inválido."));
            if (emBranco(texto(q, "GRAU_INSTRUCAO")))
                falta(QStringLiteral("Preencha o campo Grau De Instrução."));
            if (emBranco(texto(q, "BANCO")))
                falta(QStringLiteral("Preencha o campo Banco."));
            if (emBranco(texto(q, "AGENCIA")))
                falta(QStringLiteral("Preencha o campo Agência."));
            if (emBranco(texto(q, "CONTA")))
                falta(QStringLiteral("Preencha o campo Conta."));
        }
    };
}

Verificacao validaVicnulos(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select CODIGO, NOME, TIPO_FORMA_INGRESSO_SIAI, TIPO_SITUACAO_FUNCIONAL_SIAI, "
                             "TIPO_PENSAO_SIAI, TIPO_VINCULO_SIAI")
                  + kContagem + QStringLiteral("from VINCULOS order by CODIGO"));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Vínculos: "), n, total(q));
            const QString chave = texto(q, "CODIGO"), nome = texto(q, "NOME");
            auto falta = [&](const QString& mensagem) { erro(e, kErroVinculo, kDescVinculo, chave, nome, mensagem); };
            if (emBranco(texto(q, "TIPO_FORMA_INGRESSO_SIAI")))
                falta(QStringLiteral("Preencha o campo Tipo Forma de Ingresso do vínculo do SIAI ."));
            if (emBranco(texto(q, "TIPO_SITUACAO_FUNCIONAL_SIAI")))
                falta(QStringLiteral("Preencha o campo Situação Funcional do vínculo do SIAI."));
            if (emBranco(texto(q, "TIPO_PENSAO_SIAI")))
                falta(QStringLiteral("Preencha o campo Pensão do vínculo do SIAI."));
            if (emBranco(texto(q, "TIPO_VINCULO_SIAI")))
                falta(QStringLiteral("Preencha o campo Tipo do vínculo do SIAI."));
        }
    };
}

Verificacao validaProventos(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q,
              QStringLiteral("select p.CODIGO, p.NOME, esr.CD_TP_EVE_SIAI") + kContagem
                  + QStringLiteral("from PROVENTOS p left join EVENTOS_SIAI_RN esr on esr.CD_PROVENTOS = p.CODIGO "
                                   "where p.CODIGO in (select f.CD_PROVENTO from FOLHA f "
                                   "where f.ANO_REF = :ANO and f.MES_REF = :MES) order by p.CODIGO"),
              competencia(p));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Proventos: "), n, total(q));
            if (emBranco(texto(q, "CD_TP_EVE_SIAI")))
                erro(e, kErroProvento, kDescProvento, texto(q, "CODIGO"), texto(q, "NOME"),
                     QStringLiteral("Preencha o campo Tipo Eventos no SIAI ."));
        }
    };
}

Verificacao validaUO(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, COD_UG_SIAI") + kContagem + QStringLiteral("from PARAMS_SYSTEM"));
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Unidade Gestora: "), n, total(q));
            if (emBranco(texto(q, "COD_UG_SIAI")))
                erro(e, kErroUG, kDescUG, texto(q, "CODIGO"), texto(q, "COD_UG_SIAI"),
                     QStringLiteral("Preencha a Unidade Gestora SIAI no Cadastro de COnfigurações."));
        }
    };
}

// ------------------------------------------------------------------ the payroll remittance

namespace {

struct GrupoFolha
{
    const char* tipoFolha;  // "1", "2", "3"
    const char* letraFonte; // the letter whose funding sources are named
    const char* lista;      // the payroll types of the group
    const char* letras;     // the same, one by one
};
const GrupoFolha kGrupos[] = {
    {"1", "N", "('N')", "N"},
    // The sources of the complementary group are those of type C only.
    {"2", "C", "('C', 'O')", "C,O"},
    {"3", "D", "('D')", "D"},
};

} // namespace

Escrita FolhaDePagamento(const DbCtx& c, const Parametros& p)
{
    return [c, p](textfile::Output& saida, AndamentoExportacao& a) {
        bool inteiro = false;
        const qint64 seq = p.seq.trimmed().toLongLong(&inteiro);
        // The stored sequence is a 32-bit integer.
        if (!inteiro || seq < 0 || seq >= std::numeric_limits<qint32>::max())
            throw textfile::Error(QStringLiteral("O campo Seq deve conter um número inteiro de 0 a 2147483646 (\"%1\").").arg(p.seq));
        // The next sequence, committed with the files.
        db::Query u(c.tx, QStringLiteral("update PARAMS_SYSTEM set SEQ_SIAI = :SEQ where CODIGO = :CODIGO"));
        u.bind(QStringLiteral("SEQ"), db::Value(qint64(seq + 1))).bind(QStringLiteral("CODIGO"), db::Value(p.codigoConfig));
        u.execute();

        textfile::XmlLatin1Lines x(saida.open(p.pasta + kArquivoFolha));
        x.open(QStringLiteral("remessa"));
        cabecalho(x, p, QStringLiteral("2"));

        // The court event types of the events (a small register), read once.
        QHash<qint64, QList<qint64>> tiposDoEvento;
        {
            QryTemp q(c.tx);
            abrir(c, q,
                  QStringLiteral("select e.CD_PROVENTOS, t.CODIGO from EVENTOS_SIAI_RN e "
                                 "join TIPO_EVENTO_SIAI_RN t on t.CODIGO = e.CD_TP_EVE_SIAI "
                                 "where e.CD_PROVENTOS is not null"));
            while (q.next())
                tiposDoEvento[q.value(0).toInt()] << q.value(1).toInt();
        }
        // The funding sources' names (a small register), read once.
        QHash<qint64, QString> nomesFonte;
        {
            QryTemp q(c.tx);
            abrir(c, q, QStringLiteral("select CODIGO, NOME from FONTE"));
            while (q.next())
                nomesFonte.insert(q.value(0).toInt(), texto(q, "NOME"));
        }

        // The payroll types reported: those whose rows have a court event type, a bond, a
        // person and a funding source (one indexed probe per payroll type: the first row found).
        std::vector<const GrupoFolha*> grupos;
        for (const GrupoFolha& g : kGrupos) {
            bool presente = false;
            for (const QString& letra : QString::fromLatin1(g.letras).split(u','))
                if (!presente) {
                    QryTemp q(c.tx);
                    SqlParams params = competencia(p);
                    params.emplace_back(QStringLiteral("LETRA"), letra);
                    abrir(c, q,
                          QStringLiteral("select first 1 f.TIPOFOLHA from FOLHA f "
                                         "join EVENTOS_SIAI_RN e on e.CD_PROVENTOS = f.CD_PROVENTO "
                                         "join TIPO_EVENTO_SIAI_RN t on t.CODIGO = e.CD_TP_EVE_SIAI "
                                         "join VINCULOS_FUNCIONARIO vf on vf.MATRICULA = f.MATRICULA "
                                         "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA "
                                         "join FONTE fo on fo.CODIGO = f.CD_FONTE "
                                         "where f.ANO_REF = :ANO and f.MES_REF = :MES and f.TIPOFOLHA = :LETRA"),
                          params);
                    presente = q.next();
                }
            if (presente)
                grupos.push_back(&g);
        }
        a.maximo(qint64(grupos.size()));

        qint64 sequencia = 0;
        for (std::size_t i = 0; i < grupos.size(); ++i) {
            const GrupoFolha& g = *grupos[i];
            data::avancar(a, QStringLiteral("Status : Gerando XML FOLHA - Registro "), qint64(i + 1), qint64(grupos.size()));
            XmlElement folha(QStringLiteral("folhaPagamento"));
            folha.set(QStringLiteral("tipoFolha"), QString::fromLatin1(g.tipoFolha));
            folha.set(QStringLiteral("mes"), p.mes);
            folha.set(QStringLiteral("ano"), p.ano);
            x.open(folha);
            x.write(el(QStringLiteral("unidadeGestora"), p.unidade));

            QString fontes;
            {
                QryTemp q(c.tx);
                SqlParams params = competencia(p);
                params.emplace_back(QStringLiteral("LETRA"), QString::fromLatin1(g.letraFonte));
                abrir(c, q,
                      QStringLiteral("select distinct f.CD_FONTE from FOLHA f "
                                     "where f.ANO_REF = :ANO and f.MES_REF = :MES and f.TIPOFOLHA = :LETRA"),
                      params);
                while (q.next()) {
                    const auto nome = nomesFonte.constFind(q.value(0).toInt());
                    if (nome != nomesFonte.cend() && !emBranco(*nome))
                        fontes += *nome + u',';
                }
                fontes.chop(1);
            }
            if (!fontes.isEmpty())
                x.write(el(QStringLiteral("fonteRecurso"), fontes));

            x.open(QStringLiteral("contracheques"));
            // Payslips and their items in one read: the group's bonds by name and registration
            // (the names walked through their index, only a name's bonds sorted), each bond's
            // rows probed through its index as it passes; each payslip's amounts summed in
            // memory by court event type, credit before debit (a bond has a few dozen rows).
            QryTemp q(c.tx);
            const QString tipos = QString::fromLatin1(g.lista);
            abrir(c, q,
                  blocoPorNome(
                      QStringLiteral("ANO type of column FOLHA.ANO_REF = :ANO, MES type of column FOLHA.MES_REF = :MES"),
                      QStringLiteral("NOME type of column FUNCIONARIO.NOME, MATRICULA type of column FOLHA.MATRICULA, "
                                     "CPF type of column FUNCIONARIO.CPF, CD_PROVENTO type of column FOLHA.CD_PROVENTO, "
                                     "TIPOPROV type of column FOLHA.TIPOPROV, VL_TOTAL_PRO type of column FOLHA.VL_TOTAL_PRO, "
                                     "VL_TOTAL_DSP type of column FOLHA.VL_TOTAL_DSP"),
                      {},
                      // A bond without rows of the group gives none, so no payslip.
                      QStringLiteral("for select fu.NOME, vf.MATRICULA, fu.CPF from VINCULOS_FUNCIONARIO vf "
                                     "join FUNCIONARIO fu on fu.MATRICULA = vf.CD_FUNCIONA "
                                     "where fu.NOME = :NOME_GRUPO and vf.MATRICULA is not null "
                                     "order by vf.MATRICULA, fu.CPF into :NOME, :MATRICULA, :CPF do "
                                           "for select f.CD_PROVENTO, f.TIPOPROV, f.VL_TOTAL_PRO, f.VL_TOTAL_DSP from FOLHA f "
                                           "where f.MATRICULA = :MATRICULA and f.ANO_REF = :ANO and f.MES_REF = :MES "
                                           "and f.TIPOFOLHA in ")
                          + tipos
                          + QStringLiteral(" into :CD_PROVENTO, :TIPOPROV, :VL_TOTAL_PRO, :VL_TOTAL_DSP do suspend;")),
                  competencia(p));
            std::optional<XmlElement> contracheque;
            std::map<std::pair<qint64, int>, sys::Currency> itens; // (type, 0 credit / 1 debit)
            QString chaveAtual;
            auto fecharContracheque = [&] {
                if (!contracheque)
                    return;
                for (const auto& [k, valor] : itens) {
                    XmlElement& item = contracheque->add(QStringLiteral("item"));
                    item.set(QStringLiteral("codigo"), QString::number(k.first));
                    item.set(QStringLiteral("valor"), valorSiai(valor));
                }
                x.write(*contracheque);
                itens.clear();
            };
            // The block's columns by position (a name looked up on every row costs more than the row).
            enum { cNome, cMatricula, cCpf, cProvento, cTipoProv, cCredito, cDebito };
            auto textoEm = [&q](int coluna) {
                const db::Value v = q.value(coluna);
                return v.isNull() ? QString() : v.toString();
            };
            while (q.next()) {
                // A bond's rows are next to each other, and a registration is one bond's.
                const QString matricula = textoEm(cMatricula);
                if (!contracheque || matricula != chaveAtual) {
                    fecharContracheque();
                    chaveAtual = matricula;
                    contracheque.emplace(QStringLiteral("contracheque"));
                    contracheque->set(QStringLiteral("cpf"), textoEm(cCpf));
                    contracheque->set(QStringLiteral("matricula"), matricula);
                    contracheque->set(QStringLiteral("nome"), textoEm(cNome));
                    contracheque->set(QStringLiteral("sequencia"), QString::number(++sequencia));
                }
                const auto tipos = tiposDoEvento.constFind(q.value(cProvento).toInt());
                if (tipos == tiposDoEvento.cend())
                    continue; // an event without a court type gives no item
                const QString tipo = textoEm(cTipoProv).trimmed();
                for (const qint64 codigo : *tipos)
                    if (tipo == QLatin1String("P"))
                        itens[{codigo, 0}] += q.value(cCredito).toCurrency();
                    else if (tipo == QLatin1String("D"))
                        itens[{codigo, 1}] += q.value(cDebito).toCurrency();
            }
            fecharContracheque();
            x.close(); // contracheques
            x.close(); // folhaPagamento
        }
        x.finish();
    };
}

// ------------------------------------------------------------------ the staff table

Escrita QuadroFuncional(const DbCtx& c, const Parametros& p)
{
    return [c, p](textfile::Output& saida, AndamentoExportacao& a) {
        textfile::XmlLatin1Lines x(saida.open(p.pasta + kArquivoQuadro));
        x.open(QStringLiteral("remessa"));
        cabecalho(x, p, QStringLiteral("1"));
        x.open(QStringLiteral("quadroFuncional"));
        x.write(el(QStringLiteral("unidadeGestora"), p.unidade));

        // The number of servants and of pensioners, for the gauge (no sort, no window).
        qint64 totalServidores = 0, totalPensionistas = 0;
        {
            QryTemp q(c.tx);
            abrir(c, q,
                  QStringLiteral("select sum(iif(") + kServidores + QStringLiteral(", 1, 0)) as SERVIDORES, sum(iif(")
                      + kPensionistas
                      + QStringLiteral(", 1, 0)) as PENSIONISTAS from VINCULOS_FUNCIONARIO vf ") + kBondsQuadro
                      + QStringLiteral("where (") + kServidores + QStringLiteral("or ") + kPensionistas
                      + QStringLiteral(") and exists (select 1 from FOLHA f0 where f0.MATRICULA = vf.MATRICULA "
                                       "and f0.ANO_REF = :ANO and f0.MES_REF = :MES)"),
                  competencia(p));
            if (q.next()) {
                totalServidores = q.value(QStringLiteral("SERVIDORES")).toInt();
                totalPensionistas = q.value(QStringLiteral("PENSIONISTAS")).toInt();
            }
        }

        x.open(QStringLiteral("servidores"));
        {
            // Each servant with the bond data of every bond type its pay rows record (the
            // bond's post and sector), in name and registration order.
            QryTemp q(c.tx);
            abrir(c, q, blocoServidores(), competencia(p));
            // The bond types (a small register), read once.
            QHash<qint64, TipoSiai> tiposSiai;
            {
                QryTemp t(c.tx);
                abrir(c, t,
                      QStringLiteral("select CODIGO, TIPO_REGIME_JURIDICO_SIAI, TIPO_FORMA_INGRESSO_SIAI, "
                                     "TIPO_SITUACAO_FUNCIONAL_SIAI, TIPO_VINCULO_SIAI from VINCULOS"));
                while (t.next()) {
                    TipoSiai tipo;
                    QString* campos[] = {&tipo.regime, &tipo.forma, &tipo.situacao, &tipo.tipo};
                    for (int i = 0; i < 4; ++i) {
                        tipo.nulo[i] = t.value(i + 1).isNull();
                        *campos[i] = tipo.nulo[i] ? QString() : t.value(i + 1).toString();
                    }
                    tiposSiai.insert(t.value(0).toInt(), tipo);
                }
            }
            std::optional<XmlElement> servidor;
            VinculoServidor vinculo;
            QList<qint64> vinculosDaFolha;
            QString matriculaAtual;
            // The servant's registered bond types in their codes' order, those with the same
            // codes once; none when the bond's sector is not registered.
            auto fecharServidor = [&] {
                if (!servidor)
                    return;
                if (vinculo.comSetor) {
                    std::vector<TipoSiai> tipos;
                    std::sort(vinculosDaFolha.begin(), vinculosDaFolha.end());
                    vinculosDaFolha.erase(std::unique(vinculosDaFolha.begin(), vinculosDaFolha.end()), vinculosDaFolha.end());
                    for (const qint64 codigo : vinculosDaFolha)
                        if (const auto t = tiposSiai.constFind(codigo); t != tiposSiai.cend())
                            tipos.push_back(*t);
                    std::stable_sort(tipos.begin(), tipos.end());
                    QStringList escritos;
                    for (const TipoSiai& t : tipos) {
                        const QString codigos = t.codigos();
                        if (escritos.contains(codigos))
                            continue;
                        escritos << codigos;
                        elementosVinculo(*servidor, vinculo, t);
                    }
                }
                x.write(*servidor);
            };
            qint64 n = 0;
            // The block's registration and pay-row bond type by position (read on every row).
            const int cMatricula = 0, cVinculo = int(q.query().columns().size()) - 1;
            while (q.next()) {
                const db::Value valorMatricula = q.value(cMatricula);
                const QString matricula = valorMatricula.isNull() ? QString() : valorMatricula.toString();
                if (!servidor || matricula != matriculaAtual) {
                    fecharServidor();
                    matriculaAtual = matricula;
                    vinculosDaFolha.clear();
                    data::avancar(a, QStringLiteral("Status: Gerando Quadro Funcional - Servidores "), ++n, totalServidores);
                    servidor.emplace(QStringLiteral("servidor"));
                    servidor->add(dadosPessoais(q, true));
                    vinculo = vinculoServidor(q);
                }
                vinculosDaFolha << q.value(cVinculo).toInt();
            }
            fecharServidor();
        }
        x.close(); // servidores

        x.open(QStringLiteral("pensionistas"));
        // None counted: no walk over the names for them.
        if (totalPensionistas > 0) {
            // By name and registration (the names walked through their index, only a name's
            // pensioners sorted); an instituting bond is one registration's, so one at most.
            QryTemp q(c.tx);
            abrir(c, q,
                  blocoPorVinculo(
                      colunasPessoais({{"DTA_INCLUSAO_SIAI", "VINCULOS_FUNCIONARIO.DTA_INCLUSAO_SIAI"},
                                       {"INSTITUIDOR_PENSAO_SIAI", "VINCULOS_FUNCIONARIO.INSTITUIDOR_PENSAO_SIAI"},
                                       {"TIPO_PENSAO_SIAI", "VINCULOS.TIPO_PENSAO_SIAI"}, {"I_CPF", "FUNCIONARIO.CPF"},
                                       {"I_NOME", "FUNCIONARIO.NOME"}, {"I_MATRICULA", "VINCULOS_FUNCIONARIO.MATRICULA"},
                                       {"I_CARGO", "CARGOS.NOME"}, {"I_SETOR", "VINCULOS_FUNCIONARIO.SETOR"},
                                       {"I_PESSOA", "FUNCIONARIO.MATRICULA"}, {"I_CODIGO_CARGO", "CARGOS.CODIGO"},
                                       {"I_TIPO", "VINCULOS.CODIGO"}}),
                      kPessoais
                          + QStringLiteral(", vf.DTA_INCLUSAO_SIAI, vf.INSTITUIDOR_PENSAO_SIAI, v.TIPO_PENSAO_SIAI, fi.CPF, "
                                           "fi.NOME, vi.MATRICULA, ci.NOME, vi.SETOR, fi.MATRICULA, ci.CODIGO, vti.CODIGO"),
                      QStringLiteral("from VINCULOS_FUNCIONARIO vf ") + kBondsQuadro
                          + QStringLiteral("left join VINCULOS_FUNCIONARIO vi on vi.MATRICULA = vf.INSTITUIDOR_PENSAO_SIAI "
                                           "and v.TIPO_PENSAO_SIAI = '1' "
                                           "left join FUNCIONARIO fi on fi.MATRICULA = vi.CD_FUNCIONA "
                                           "left join CARGOS ci on ci.CODIGO = vi.CARGO "
                                           "left join VINCULOS vti on vti.CODIGO = vi.VINCULO "),
                      kPensionistas + QStringLiteral("and ") + kComFolha, {}, {}, QStringLiteral("suspend;")),
                  competencia(p));
            std::optional<XmlElement> pensionista;
            QString matriculaAtual;
            qint64 n = 0;
            while (q.next()) {
                const QString matricula = texto(q, "MATRICULA");
                if (!pensionista || matricula != matriculaAtual) {
                    if (pensionista)
                        x.write(*pensionista);
                    matriculaAtual = matricula;
                    data::avancar(a, QStringLiteral("Status: Gerando Quadro Funcional - Pensionistas "), ++n,
                                  totalPensionistas);
                    pensionista.emplace(QStringLiteral("pensionista"));
                    pensionista->add(dadosPessoais(q, false));
                    pensionista->add(el(QStringLiteral("matricula"), matricula));
                    pensionista->add(el(QStringLiteral("dataInicioPensao"), dataXml(data(q, "DTA_INCLUSAO_SIAI"))));
                    pensionista->add(el(QStringLiteral("tipoPensao"), texto(q, "TIPO_PENSAO_SIAI").left(1)));
                }
                // The instituting bond counts with its person, post and bond type.
                if (nulo(q, "I_MATRICULA") || nulo(q, "I_PESSOA") || nulo(q, "I_CODIGO_CARGO") || nulo(q, "I_TIPO"))
                    continue;
                XmlElement& i = pensionista->add(QStringLiteral("instituidorPensao"));
                i.add(el(QStringLiteral("cpf"), texto(q, "I_CPF")));
                i.add(el(QStringLiteral("nome"), texto(q, "I_NOME")));
                i.add(el(QStringLiteral("matricula"), texto(q, "I_MATRICULA")));
                i.add(el(QStringLiteral("cargo"), texto(q, "I_CARGO")));
                i.add(el(QStringLiteral("unidadeLotacao"), texto(q, "I_SETOR")));
            }
            if (pensionista)
                x.write(*pensionista);
        }
        x.finish();
    };
}

// ------------------------------------------------------------------ the run

data::ExportacaoTribunal exportacao(const DbCtx& c, const Parametros& p,
                                    std::function<void(const data::ErrosExportacao&)> mostrarErros)
{
    data::ExportacaoTribunal e;
    e.pasta = p.pasta;
    e.preparar = [unidade = p.unidade] {
        // A blank unit is the unit check's finding; any other must be one folder name.
        if (!emBranco(unidade))
            data::exigirComponente(unidade, QStringLiteral("A Unidade Gestora SIAI"));
    };
    e.verificacoes = {validadaFuncionarios(c, p), validaVicnulos(c), validaProventos(c, p), validaUO(c)};
    e.mostrarErros = std::move(mostrarErros);
    e.escritores = {
        {kArquivoFolha, FolhaDePagamento(c, p)},
        {kArquivoQuadro, QuadroFuncional(c, p)},
    };
    e.sucesso = kSucesso;
    return e;
}

} // namespace courts::siairn
