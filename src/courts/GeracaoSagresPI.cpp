#include "courts/GeracaoSagresPI.h"

#include "data/FuncaoGeral.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/FuncaoGeralSql.h"

#include <QDir>
#include <QSet>

#include <optional>
#include <stdexcept>

namespace courts::sagrespi {

using data::AndamentoExportacao;
using data::ErrosExportacao;
using FuncaoGeral::DbCtx;
using FuncaoGeral::QryTemp;
using FuncaoGeral::SqlParams;

namespace {

const QDate kDataMinima(1910, 1, 1);
// The act codes accepted for an active bond without pay or on leave.
const QString kAtosAceitos = QStringLiteral("_08_09_11_13_14_15_27_36_37_");

QString texto(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toString(); }
QString aparado(const QryTemp& q, const char* coluna) { return texto(q, coluna).trimmed(); }
QDate dataDe(const QryTemp& q, const char* coluna) { return q.value(QString::fromLatin1(coluna)).toDate(); }
sys::Currency moeda(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    return v.isNull() ? sys::Currency() : v.toCurrency();
}
bool vazio(const QString& v) { return v.trimmed().isEmpty(); }
bool vazioOuZero(const QString& v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }

const QString kTotalDeLinhas = QStringLiteral("TOTAL_DE_LINHAS");

// The statement with the number of rows of its whole selection on every row (a window count
// placed after the last column of the outer select), so the gauge needs no second read.
QString comTotal(const QString& sql)
{
    int profundidade = 0;
    bool aspas = false;
    for (qsizetype i = 0; i + 6 <= sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (ch == u'\'')
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (ch == u'(')
            ++profundidade;
        else if (ch == u')')
            --profundidade;
        else if (profundidade == 0 && i > 0 && sql.at(i - 1).isSpace()
                 && sql.mid(i, 5).compare(QLatin1String("from "), Qt::CaseInsensitive) == 0)
            return sql.left(i) + QStringLiteral(", count(*) over () as ") + kTotalDeLinhas + u' ' + sql.mid(i);
    }
    throw std::logic_error("comTotal: statement without a top-level FROM");
}

// Opens the selection through SelectSQL (a failure saves the statement and shows its message);
// total() gives its number of rows once a row is read.
void abrir(const DbCtx& c, QryTemp& q, const QString& sql, const SqlParams& params)
{
    FuncaoGeral::SelectSQL(q, comTotal(sql), params, false, c.env);
}
qint64 total(const QryTemp& q) { return q.value(kTotalDeLinhas).toInt(); }

SqlParams competencia(const Parametros& p)
{
    return {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes},
            {QStringLiteral("PRIMEIRO"), p.primeiroDia()}, {QStringLiteral("ULTIMO"), p.ultimoDia()}};
}

// A bond with pay rows of the competence in an existing sector.
const char* kComFolhaNoSetor = "exists (select 1 from FOLHA fx join SETOR sx on sx.CODIGO = fx.CD_SETOR "
                               "where fx.MATRICULA = v.MATRICULA and fx.ANO_REF = :ANO and fx.MES_REF = :MES)";
// A bond with pay rows of the competence.
const char* kComFolha = "exists (select 1 from FOLHA fx where fx.MATRICULA = v.MATRICULA and fx.ANO_REF = :ANO "
                        "and fx.MES_REF = :MES)";
// The bond's registration as the history tables key it (null when it is not a number).
const char* kIdServidor = "(case when trim(v.MATRICULA) similar to '[0-9]{1,9}' then cast(trim(v.MATRICULA) as integer) end)";

// The whole number a text holds, as the history tables' integer columns take it; null when
// empty; nullopt-with-error when it is not a number.
struct Inteiro
{
    bool valido = true;
    std::optional<qint64> valor;
};
Inteiro inteiro(const QString& t)
{
    const QString s = t.trimmed();
    if (s.isEmpty())
        return {};
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (!ok || n > 2147483647LL || n < -2147483648LL)
        return {false, std::nullopt};
    return {true, n};
}
db::Value valorInteiro(const std::optional<qint64>& v) { return v ? db::Value(*v) : db::Value(); }
std::optional<qint64> lido(const QryTemp& q, const char* coluna)
{
    const db::Value v = q.value(QString::fromLatin1(coluna));
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

qint64 idServidor(const QString& matricula)
{
    const Inteiro i = inteiro(matricula);
    if (!i.valido || !i.valor)
        throw textfile::Error(QStringLiteral("A matrícula \"%1\" não é um número e não pode ser guardada no histórico "
                                             "do tribunal.")
                                  .arg(matricula.trimmed()));
    return *i.valor;
}

QString dataTexto(const QDate& d)
{
    return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("dd/MM/yyyy"));
}

// ------------------------------------------------------------------ checks

using Verificacao = std::function<void(ErrosExportacao&, AndamentoExportacao&)>;

const QString kErroFonte = QStringLiteral("ERRO_FONTE");
const QString kErroSetor = QStringLiteral("ERRO_SETOR");
const QString kErroVinculo = QStringLiteral("ERRO_VINCULO");
const QString kErroCargo = QStringLiteral("ERRO_CARGO");
const QString kErroDependente = QStringLiteral("ERRO_DEPENDENTE");
const QString kErroFuncionario = QStringLiteral("ERRO_FUNCIONARIO");
const QString kErroProvento = QStringLiteral("ERRO_PROVENTO");

const QString kTipoFonte = QStringLiteral("Erros nas Fontes de Recursos :");
const QString kTipoSetor = QStringLiteral("Erros nos Setores :");
const QString kTipoVinculo = QStringLiteral("Erros nos Vínculos :");
const QString kTipoCargo = QStringLiteral("Erros nos Cargos :");
const QString kTipoDependente = QStringLiteral("Erros nos Dependentes :");
const QString kTipoFuncionario = QStringLiteral("Erros nos Funcionários :");
const QString kTipoProvento = QStringLiteral("Erros nos Proventos :");

const QString kMsgAto6799 = QStringLiteral("Tipo de ato pessoal Deve ser Diferente de 6,7,99 por favor atualize os dados do Sagres.");

Verificacao validaFontes(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, NOME, FONTES_SAGRESPI from FONTE where CODIGO <> 0"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados das Fontes: "), n, total(q));
            if (vazio(texto(q, "FONTES_SAGRESPI")))
                e.adicionar(kErroFonte, kTipoFonte, aparado(q, "CODIGO"), aparado(q, "NOME"),
                            QStringLiteral("Preencha o tipo de Fonte do Sagres"));
        }
    };
}

Verificacao validaSetores(const DbCtx& c, const Parametros& p)
{
    const bool pi = p.variante() == Variante::PI;
    return [c, pi](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(
            c, q, QStringLiteral("select CODIGO, NOME, CD_FONTE, ID_CODIGO_UGESTORAADM from SETOR where CODIGO <> 0"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Setores: "), n, total(q));
            const QString chave = aparado(q, "CODIGO"), nome = aparado(q, "NOME");
            if (vazioOuZero(texto(q, "CD_FONTE")))
                e.adicionar(kErroSetor, kTipoSetor, chave, nome, QStringLiteral("Preencha campo o Fonte"));
            if (pi && vazio(texto(q, "ID_CODIGO_UGESTORAADM")))
                e.adicionar(kErroSetor, kTipoSetor, chave, nome, QStringLiteral("Preencha o código da unidade gestora"));
        }
    };
}

Verificacao validaVinculos(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(
            c, q, QStringLiteral("select CODIGO, NOME, CD_REGIME_SAGRES_PI, CD_VINCULO_SAGRES_PI from VINCULOS"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Vínculos: "), n, total(q));
            const QString chave = aparado(q, "CODIGO"), nome = aparado(q, "NOME");
            if (vazioOuZero(texto(q, "CD_REGIME_SAGRES_PI")))
                e.adicionar(kErroVinculo, kTipoVinculo, chave, nome,
                            QStringLiteral("Preencha o campo Regime de Trabalho nos dados do Sagres do vínculo."));
            if (vazio(texto(q, "CD_VINCULO_SAGRES_PI")))
                e.adicionar(kErroVinculo, kTipoVinculo, chave, nome,
                            QStringLiteral("Preencha o campo Vínculo de Trabalho nos dados do Sagres do vínculo."));
        }
    };
}

Verificacao validaCargos(const DbCtx& c, const Parametros& p)
{
    const bool pe = p.variante() == Variante::PE;
    return [c, pe](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q, QStringLiteral("select CODIGO, NOME, CARGA_HORARIA, CD_TCE, ESCOLARIDADE from CARGOS"), {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Cargos: "), n, total(q));
            const QString chave = aparado(q, "CODIGO"), nome = aparado(q, "NOME");
            if (vazioOuZero(texto(q, "CARGA_HORARIA")))
                e.adicionar(kErroCargo, kTipoCargo, chave, nome, QStringLiteral("Preencha o campo Carga horária semanal."));
            if (pe && vazioOuZero(texto(q, "CD_TCE")))
                e.adicionar(kErroCargo, kTipoCargo, chave, nome, QStringLiteral("Preencha o campo codigo do TCE."));
            if (vazio(texto(q, "ESCOLARIDADE")))
                e.adicionar(kErroCargo, kTipoCargo, chave, nome, QStringLiteral("Preencha o campo Escolaridade."));
        }
    };
}

Verificacao validaDependentes(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        const QString sql =
            QStringLiteral("select v.MATRICULA, f.NOME, d.NOME as DEPENDENTE from VINCULOS_FUNCIONARIO v "
                           "join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                           "join DEPENDENTES d on d.COD_FUNCIO = v.CD_FUNCIONA "
                           "where (v.ATIVO = 'S' or %1) and (d.DTA_INCLUSAO is null or d.DTA_INCLUSAO < :MINIMA) "
                           "order by f.NOME, v.MATRICULA, d.CODIGO")
                .arg(QLatin1String(kComFolha));
        abrir(c, q, sql,
                               {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes},
                                {QStringLiteral("MINIMA"), kDataMinima}});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Funcionários: "), n, total(q));
            e.adicionar(kErroDependente, kTipoDependente, aparado(q, "MATRICULA"), aparado(q, "NOME"),
                        QStringLiteral("Preencha o campo Data de Inclusão no Dependente :") + aparado(q, "DEPENDENTE"));
        }
    };
}

bool cpfValido(const QString& cpf)
{
    try {
        return FuncaoGeral::VeriCPF(cpf.trimmed());
    } catch (const std::exception&) {
        return false;
    }
}

Verificacao validaVinculosFuncionario(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        // The states of the municipalities, read once: the issuer's state must be one of them.
        QSet<QString> estados;
        {
            QryTemp u(c.tx);
            FuncaoGeral::SelectSQL(u, QStringLiteral("select distinct trim(COD_UF) from MUNICIPIO"), {}, false, c.env);
            while (u.next())
                estados.insert(u.value(0).toString());
        }
        QryTemp q(c.tx);
        const QString sql =
            QStringLiteral(
                "select v.MATRICULA, v.ATIVO, v.DAT_ADMISS, v.TP_ATOPESSOALPI, v.DTA_OBITOSAGRES, v.SIT_FUNCIONALSAGRES, "
                "f.NOME, f.CPF, f.RG_UFORGEMIS, f.DATANASC, f.SEXO, "
                "(select count(*) from FOLHA fx where fx.MATRICULA = v.MATRICULA and fx.ANO_REF = :ANO and fx.MES_REF = :MES) as PAGOS, "
                "(select first 1 ax.DATA_INICIAL from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA "
                " and ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP order by ax.DATA_INICIAL, ax.CODIGO) as AF_INI, "
                "(select first 1 ax.DATA_FINAL from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA "
                " and ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP order by ax.DATA_INICIAL, ax.CODIGO) as AF_FIM, "
                "(select count(*) from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA "
                " and ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP) as AFASTADO "
                "from VINCULOS_FUNCIONARIO v join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                "where (v.ATIVO = 'S' or %1) and v.DAT_ADMISS <= :ULTIMO order by f.NOME, v.MATRICULA")
                .arg(QLatin1String(kComFolha));
        abrir(c, q, sql,
                               {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes},
                                {QStringLiteral("COMP"), p.ano + p.mes}, {QStringLiteral("ULTIMO"), p.ultimoDia()}});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Funcionários: "), n, total(q));
            const QString chave = aparado(q, "MATRICULA"), nome = aparado(q, "NOME");
            auto erro = [&](const QString& desc, const QString& msg) {
                e.adicionar(kErroFuncionario, kTipoFuncionario, chave, desc, msg);
            };
            const std::optional<qint64> ato = lido(q, "TP_ATOPESSOALPI");
            const bool ativo = aparado(q, "ATIVO") == QLatin1String("S");
            const QString codigoAto = QStringLiteral("_%1_").arg(ato ? QString::number(*ato).rightJustified(2, u'0') : QString());
            const bool atoAceito = ato && kAtosAceitos.contains(codigoAto);
            if (ato && (*ato == 6 || *ato == 7 || *ato == 38))
                erro(nome + QStringLiteral(" CPF : ") + aparado(q, "CPF"), kMsgAto6799);
            if (ativo && q.value(QStringLiteral("PAGOS")).toInt() == 0 && !atoAceito)
                erro(nome + QStringLiteral(" Data Admissão : ") + dataTexto(dataDe(q, "DAT_ADMISS")),
                     QStringLiteral("Servidor ativo porem sem valores na Folha por favor atualize os dados do Sagres."));
            if (ativo && q.value(QStringLiteral("AFASTADO")).toInt() > 0 && !atoAceito)
                erro(nome + QStringLiteral(" Periodo de afastamento : ") + dataTexto(dataDe(q, "AF_INI")) + QStringLiteral(" - ")
                         + (dataDe(q, "AF_FIM").isValid() ? dataTexto(dataDe(q, "AF_FIM")) : QString()),
                     QStringLiteral("Servidor ativo com afastamento cadastrado Verifique se o tipo do ato esta atualizado ..."));
            if (vazio(texto(q, "RG_UFORGEMIS")))
                erro(nome, QStringLiteral("Preencha o campo UF do Orgão Emissor do RG."));
            else if (!estados.contains(aparado(q, "RG_UFORGEMIS")))
                erro(nome, QStringLiteral("Campo UF do Orgão Emissor do RG com valor inválido."));
            const QDate nascimento = dataDe(q, "DATANASC");
            if (!nascimento.isValid() || nascimento < kDataMinima)
                erro(nome, QStringLiteral("Valor do campo Data de Nascimento inválido: ") + dataTexto(nascimento));
            const QString sexo = aparado(q, "SEXO");
            if (sexo.isEmpty() || !QStringLiteral("_M_F").contains(sexo))
                erro(nome, QStringLiteral("Valor do campo Sexo inválido."));
            const QDate obito = dataDe(q, "DTA_OBITOSAGRES");
            if (obito.isValid() && obito < kDataMinima)
                erro(nome, QStringLiteral("Valor do campo Data de Óbito inválido: ") + dataTexto(obito));
            if (vazio(texto(q, "SIT_FUNCIONALSAGRES")))
                erro(nome, QStringLiteral("Preencha o campo Situação Funcional dos dados do TCE-PI."));
            if (!ato)
                erro(nome, QStringLiteral("Preencha o campo Tipo de ato pessoal dos dados do TCE-PI."));
            if (!cpfValido(texto(q, "CPF")))
                erro(nome, QStringLiteral("CPF Inválido."));
        }
    };
}

Verificacao validaTpAto(const DbCtx& c)
{
    return [c](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q,
                               QStringLiteral("select v.MATRICULA, f.NOME, f.CPF from VINCULOS_FUNCIONARIO v "
                                              "join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
                                              "where v.TP_ATOPESSOALPI in (6, 7, 38) order by f.NOME, v.MATRICULA"),
                               {});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando Ato pessoal dos Servidores: "), n, total(q));
            e.adicionar(kErroFuncionario, kTipoFuncionario, aparado(q, "MATRICULA"),
                        aparado(q, "NOME") + QStringLiteral(" CPF : ") + aparado(q, "CPF"), kMsgAto6799);
        }
    };
}

Verificacao validaProventos(const DbCtx& c, const Parametros& p)
{
    return [c, p](ErrosExportacao& e, AndamentoExportacao& a) {
        QryTemp q(c.tx);
        abrir(c, q,
                               QStringLiteral("select p.CODIGO, p.NOME, p.CD_TCE from PROVENTOS p where exists "
                                              "(select 1 from FOLHA fx where fx.CD_PROVENTO = p.CODIGO and fx.ANO_REF = :ANO) "
                                              "order by p.CODIGO"),
                               {{QStringLiteral("ANO"), p.ano}});
        for (qint64 n = 1; q.next(); ++n) {
            data::avancar(a, QStringLiteral("Status : Analisando dados dos Proventos: "), n, total(q));
            if (vazio(texto(q, "CD_TCE")))
                e.adicionar(kErroProvento, kTipoProvento, aparado(q, "CODIGO"), aparado(q, "NOME"),
                            QStringLiteral("Preencha o campo código do TCE."));
        }
    };
}

// ------------------------------------------------------------------ writers

textfile::Writer& abrirArquivo(textfile::Output& saida, const Parametros& p, const char* nome, int tamanho)
{
    return saida.open(p.prefixo() + QString::fromLatin1(nome), {.lineLength = tamanho});
}

void gerarLotacoes(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const bool pi = p.variante() == Variante::PI;
    QryTemp q(c.tx);
    abrir(c, q,
                           pi ? QStringLiteral("select s.CODIGO, s.NOME, u.NU_CODUGESTORAADM as UNIDADE from SETOR s "
                                               "join TCE_PI_CODIGO_UGESTORAADM u on u.ID_CODUGESTORAADM = s.ID_CODIGO_UGESTORAADM "
                                               "order by s.CODIGO")
                              : QStringLiteral("select s.CODIGO, s.NOME from SETOR s order by s.CODIGO"),
                           {});
    textfile::Writer& w = abrirArquivo(saida, p, "lotacao.txt", kLotacao);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando as lotacoes "), n, total(q));
        w.write(RegistroLotacao({aparado(q, "CODIGO"), aparado(q, "NOME"), pi ? aparado(q, "UNIDADE") : p.unidade}));
    }
}

void gerarDependentes(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    QryTemp q(c.tx);
    const QString sql =
        QStringLiteral("select v.MATRICULA, f.CPF, d.CPF as CPF_DEPENDENTE, d.NOME, d.DAT_NASC, d.DTA_INCLUSAO, d.TIPO_DEP "
                       "from DEPENDENTES d join FUNCIONARIO f on f.MATRICULA = d.COD_FUNCIO "
                       "join VINCULOS_FUNCIONARIO v on v.CD_FUNCIONA = f.MATRICULA "
                       "where d.DTA_INCLUSAO <= :ULTIMO and %1 order by v.MATRICULA, d.CODIGO")
            .arg(QLatin1String(kComFolhaNoSetor));
    abrir(c, q, sql,
                           {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes},
                            {QStringLiteral("ULTIMO"), p.ultimoDia()}});
    textfile::Writer& w = abrirArquivo(saida, p, "dependentes.txt", kDependentes);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando os Dependentes "), n, total(q));
        w.write(RegistroDependentes({aparado(q, "MATRICULA"), aparado(q, "CPF"), aparado(q, "CPF_DEPENDENTE"),
                                     aparado(q, "NOME"), dataDe(q, "DAT_NASC"), parentesco(texto(q, "TIPO_DEP")),
                                     dataDe(q, "DTA_INCLUSAO")}));
    }
}

void gerarCargos(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const bool pi = p.variante() == Variante::PI;
    QryTemp q(c.tx);
    abrir(c, q,
                           QStringLiteral("select CODIGO, NOME, ESCOLARIDADE, SALARIO_BASE, CARGA_HORARIA, CD_TCE "
                                          "from CARGOS order by CODIGO"),
                           {});
    textfile::Writer& cargos = abrirArquivo(saida, p, "cargos.txt", kCargo);
    textfile::Writer& niveis = abrirArquivo(saida, p, "ClasseNivelFaixa.txt", kNivelCargo);
    bool vazia = true;
    while (q.next()) {
        if (vazia)
            a.maximo(total(q));
        vazia = false;
        if (a.cancelado())
            throw data::ExportacaoCancelada();
        const QString codigo = aparado(q, "CODIGO");
        const sys::Currency salario = moeda(q, "SALARIO_BASE");
        cargos.write(RegistroCargo({pi ? codigo : aparado(q, "CD_TCE"), aparado(q, "NOME"), aparado(q, "ESCOLARIDADE"),
                                    salario, aparado(q, "CARGA_HORARIA")}));
        niveis.write(RegistroNivelCargo({codigo, codigo, aparado(q, "NOME"), salario}));
    }
    if (vazia)
        a.maximo(0);
}

bool mesmoTexto(const db::Value& guardado, const QString& valor, int tamanho)
{
    return (guardado.isNull() ? QString() : guardado.toString()) == valor.left(tamanho);
}

void gerarHistoricoPessoal(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const SqlParams comp{{QStringLiteral("A"), p.ano.toInt()}, {QStringLiteral("M"), p.mes.toInt()}};
    c.tx.execute(QStringLiteral("delete from TCE_PI_HISTORICO_PESSOAL where DT_ANOREFERENCIA = :A and DT_MESREFERENCIA = :M"),
                 comp);
    QryTemp q(c.tx);
    const QString sql =
        QStringLiteral(
            "select v.MATRICULA, f.CPF, f.RUA, f.NRUA, f.COMPLEMENTO, f.BAIRRO, f.CEP, m.NOME_MUNICIPIO, m.COD_UF, "
            "f.TELEFONE1, f.TELEFONE2, f.GRAU_INSTRUCAO, v.BANCO, v.AGENCIA, v.CONTA, "
            "h.ID_HISTORICOPESSOAL as H_ID, h.NU_AGENCIA as H_AGENCIA, h.NO_BAIRRO as H_BAIRRO, h.NU_CELULAR as H_CELULAR, "
            "h.NU_CEP as H_CEP, h.DE_COMPLEMENTO as H_COMPLEMENTO, h.NU_CONTA as H_CONTA, h.NU_FONEFIXO as H_FONE, "
            "h.NO_LOGRADOURO as H_LOGRADOURO, h.NO_MUNICIPIO as H_MUNICIPIO, h.ID_BANCO as H_BANCO, "
            "h.ID_TIPOESCOLARIDADE as H_ESCOLARIDADE "
            "from VINCULOS_FUNCIONARIO v join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
            "join MUNICIPIO m on m.COD_IBGE = f.COD_IBGE "
            "left join TCE_PI_HISTORICO_PESSOAL h on h.ID_HISTORICOPESSOAL = (select first 1 hx.ID_HISTORICOPESSOAL "
            " from TCE_PI_HISTORICO_PESSOAL hx where hx.ID_SERVIDOR = %1 "
            " order by hx.DT_ALTERACAO desc, hx.ID_HISTORICOPESSOAL desc) "
            "where (v.ATIVO = 'S' or %2 or v.DATA_DESLIG between :PRIMEIRO and :ULTIMO) and v.DAT_ADMISS <= :ULTIMO "
            "order by v.MATRICULA")
            .arg(QLatin1String(kIdServidor), QLatin1String(kComFolhaNoSetor));
    abrir(c, q, sql, competencia(p));
    db::Query inserir(c.tx,
                      QStringLiteral("insert into TCE_PI_HISTORICO_PESSOAL (ID_HISTORICOPESSOAL, ID_SERVIDOR, DT_ANOREFERENCIA, "
                                     "DT_MESREFERENCIA, DT_ALTERACAO, NO_LOGRADOURO, NU_LOGRADOURO, DE_COMPLEMENTO, NO_BAIRRO, "
                                     "NU_CEP, NO_MUNICIPIO, NU_FONEFIXO, NU_CELULAR, NU_AGENCIA, NU_CONTA, ID_TIPOESCOLARIDADE, "
                                     "ID_BANCO, ID_CODIGOUF) values (gen_id(GEN_TCE_PI_HISTORICO_PESSOAL_ID, 1), :SERVIDOR, :A, "
                                     ":M, :DATA, :LOGRADOURO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CEP, :MUNICIPIO, :FONE, :CELULAR, "
                                     ":AGENCIA, :CONTA, :ESCOLARIDADE, :BANCO, 0)"));
    const QString dataAlteracao = QStringLiteral("01") + p.mes + p.ano;
    textfile::Writer& w = abrirArquivo(saida, p, "historicoPessoal.txt", kHistoricoPessoal);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando o Historico Pessoal "), n, total(q));
        HistoricoPessoal h{aparado(q, "MATRICULA"), aparado(q, "CPF"), aparado(q, "RUA"), aparado(q, "NRUA"),
                           aparado(q, "COMPLEMENTO"), aparado(q, "BAIRRO"), aparado(q, "CEP"), aparado(q, "NOME_MUNICIPIO"),
                           aparado(q, "COD_UF"), aparado(q, "TELEFONE1"), aparado(q, "TELEFONE2"),
                           escolaridade(texto(q, "GRAU_INSTRUCAO")), dataAlteracao, aparado(q, "BANCO"),
                           aparado(q, "AGENCIA"), aparado(q, "CONTA")};
        const Inteiro banco = inteiro(h.banco);
        const Inteiro escola = inteiro(h.escolaridade);
        bool mudou = q.isNull(QStringLiteral("H_ID"));
        if (!mudou) {
            auto v = [&](const char* col) { return q.value(QString::fromLatin1(col)); };
            mudou = !mesmoTexto(v("H_AGENCIA"), h.agencia, 6) || !mesmoTexto(v("H_BAIRRO"), h.bairro, 40)
                 || !mesmoTexto(v("H_CELULAR"), h.celular, 10) || !mesmoTexto(v("H_CEP"), h.cep, 8)
                 || !mesmoTexto(v("H_COMPLEMENTO"), h.complemento, 10) || !mesmoTexto(v("H_CONTA"), h.conta, 12)
                 || !mesmoTexto(v("H_FONE"), h.foneFixo, 10) || !mesmoTexto(v("H_LOGRADOURO"), h.logradouro, 255)
                 || !mesmoTexto(v("H_MUNICIPIO"), h.municipio, 40) || lido(q, "H_BANCO") != banco.valor
                 || lido(q, "H_ESCOLARIDADE") != escola.valor;
        }
        if (!mudou)
            continue;
        w.write(RegistroHistoricoPessoal(h));
        inserir.clearBindings();
        inserir.bind(QStringLiteral("SERVIDOR"), idServidor(h.matricula))
            .bind(QStringLiteral("A"), p.ano.toInt())
            .bind(QStringLiteral("M"), p.mes.toInt())
            .bind(QStringLiteral("DATA"), p.primeiroDia())
            .bind(QStringLiteral("LOGRADOURO"), h.logradouro.left(255))
            .bind(QStringLiteral("NUMERO"), h.numero.left(5))
            .bind(QStringLiteral("COMPLEMENTO"), h.complemento.left(10))
            .bind(QStringLiteral("BAIRRO"), h.bairro.left(40))
            .bind(QStringLiteral("CEP"), h.cep.left(8))
            .bind(QStringLiteral("MUNICIPIO"), h.municipio.left(40))
            .bind(QStringLiteral("FONE"), h.foneFixo.left(10))
            .bind(QStringLiteral("CELULAR"), h.celular.left(10))
            .bind(QStringLiteral("AGENCIA"), h.agencia.left(6))
            .bind(QStringLiteral("CONTA"), h.conta.left(12))
            .bind(QStringLiteral("ESCOLARIDADE"), valorInteiro(escola.valor))
            .bind(QStringLiteral("BANCO"), valorInteiro(banco.valor));
        inserir.executeUpdate();
    }
}

// What the functional history compares and stores of one line.
struct Funcional
{
    std::optional<qint64> cargo, ato, lotacao, inativacao, previdencia, regime;
    bool operator==(const Funcional&) const = default;
};

void gerarHistoricoFuncional(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const bool pe = p.variante() == Variante::PE;
    const SqlParams comp{{QStringLiteral("A"), p.ano.toInt()}, {QStringLiteral("M"), p.mes.toInt()}};
    c.tx.execute(QStringLiteral("delete from TCE_PI_HISTORICO_FUNCIONAL where DT_ANOREFERENCIA = :A and DT_MESREFERENCIA = :M"),
                 comp);
    QryTemp q(c.tx);
    // The union of the bonds admitted up to the competence (with their pay rows' sectors, if
    // any) and the bonds paid in it: a bond paid in two sectors gives two rows.
    const QString sql =
        QStringLiteral(
            "select ts.NUMERO as TP_VINCULO, v.MATRICULA, f.CPF, c.CODIGO as CARGO, c.CD_TCE, "
            "coalesce(fo.CD_SETOR, v.SETOR) as LOTACAO, ap.NUMERO as ATO, mi.NUMERO as INATIVACAO, rt.NUMERO as REGIME, "
            "vi.REG_PREV, vi.NOME as VINCULO_NOME, vi.CODIGO as VINCULO, "
            "(select first 1 hx.ID_HISTORICOFUNCIONAL from TCE_PI_HISTORICO_FUNCIONAL hx where hx.ID_SERVIDOR = %1 "
            " and hx.ID_TIPOATOPESSOAL = (case when trim(ap.NUMERO) similar to '[0-9]{1,9}' then cast(trim(ap.NUMERO) as integer) end) "
            " and hx.DT_MOVIMENTACAO >= :INICIO_ANO and hx.DT_MOVIMENTACAO < :ULTIMO "
            " order by hx.DT_MOVIMENTACAO desc, hx.ID_HISTORICOFUNCIONAL desc) as H_ID "
            "from VINCULOS_FUNCIONARIO v join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
            "join CARGOS c on c.CODIGO = v.CARGO join VINCULOS vi on vi.CODIGO = v.VINCULO "
            "join TP_ATOPESSOAL ap on ap.CODIGO = v.TP_ATOPESSOALPI "
            "join TP_VINCULOSSAGRES ts on ts.CODIGO = vi.CD_VINCULO_SAGRES_PI "
            "join TP_REGIMETRABALHO rt on rt.CODIGO = vi.CD_REGIME_SAGRES_PI "
            "join SETOR se on se.CODIGO = v.SETOR "
            "left join TP_MOTIVOINATIVACAO mi on mi.CODIGO = v.TP_INATIVACAO "
            "left join FOLHA fo on fo.MATRICULA = v.MATRICULA and fo.ANO_REF = :ANO and fo.MES_REF = :MES "
            "where (v.ATIVO = 'S' or v.DATA_DESLIG between :PRIMEIRO and :ULTIMO) "
            "and (v.DAT_ADMISS <= :ULTIMO or fo.MATRICULA is not null) "
            "group by v.MATRICULA, ts.NUMERO, f.CPF, c.CODIGO, c.CD_TCE, coalesce(fo.CD_SETOR, v.SETOR), ap.NUMERO, "
            "mi.NUMERO, rt.NUMERO, vi.REG_PREV, vi.NOME, vi.CODIGO, v.TP_ATOPESSOALPI "
            "order by v.MATRICULA, 6")
            .arg(QLatin1String(kIdServidor));
    SqlParams params = competencia(p);
    params.push_back({QStringLiteral("INICIO_ANO"), QDate(p.ano.toInt(), 1, 1)});
    abrir(c, q, sql, params);
    db::Query guardado(c.tx, QStringLiteral("select ID_CARGO, ID_TIPOATOPESSOAL, ID_LOTACAO, ID_TIPOMOTIVOINATIVACAO, "
                                            "ID_TIPOREGIMEPREVIDENCIARIO, ID_TIPOREGIMETRABALHO from TCE_PI_HISTORICO_FUNCIONAL "
                                            "where ID_HISTORICOFUNCIONAL = :ID"));
    db::Query inserir(c.tx,
                      QStringLiteral("insert into TCE_PI_HISTORICO_FUNCIONAL (ID_HISTORICOFUNCIONAL, ID_SERVIDOR, "
                                     "DT_ANOREFERENCIA, DT_MESREFERENCIA, DT_MOVIMENTACAO, ID_TIPOATOPESSOAL, ID_CARGO, "
                                     "ID_LOTACAO, ID_TIPOMOTIVOINATIVACAO, ID_TIPOREGIMEPREVIDENCIARIO, ID_TIPOREGIMETRABALHO, "
                                     "ID_TIPOVINCULO, ID_UGESTORA) values (gen_id(GEN_TCE_PI_HIST_FUNCIONAL_ID, 1), :SERVIDOR, "
                                     ":A, :M, :DATA, :ATO, :CARGO, :LOTACAO, :INATIVACAO, :PREVIDENCIA, :REGIME, :VINCULO, :UG)"));
    const QString dataMovimento = QStringLiteral("01") + p.mes + p.ano;
    // The line just stored for the bond, which a later line of the same bond and act compares with.
    QString ultimaMatricula;
    std::optional<Funcional> ultimoGuardado;
    textfile::Writer& w = abrirArquivo(saida, p, "historicofuncional.txt", tamanhoHistoricoFuncional(p.variante()));
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando o Historico Funcional "), n, total(q));
        HistoricoFuncional h;
        h.matricula = aparado(q, "MATRICULA");
        h.cpf = aparado(q, "CPF");
        h.cargo = pe ? aparado(q, "CD_TCE") : aparado(q, "CARGO");
        h.tipoAto = aparado(q, "ATO");
        h.dataMovimento = dataMovimento;
        h.regimePrevidencia = regimePrevidencia(texto(q, "REG_PREV"));
        h.regimeTrabalho = aparado(q, "REGIME");
        h.lotacao = aparado(q, "LOTACAO");
        h.motivoInativacao = aparado(q, "INATIVACAO");
        h.tipoVinculo = aparado(q, "TP_VINCULO");
        if (pe) {
            h.nivel = aparado(q, "CD_TCE");
            h.tipoAtoOutros = h.tipoAto == QLatin1String("99") ? aparado(q, "VINCULO_NOME") : QString();
        }
        const Inteiro cargo = inteiro(h.cargo), ato = inteiro(h.tipoAto), lotacao = inteiro(h.lotacao),
                      inativacao = inteiro(h.motivoInativacao.left(1)), previdencia = inteiro(h.regimePrevidencia),
                      regime = inteiro(h.regimeTrabalho.left(1)), vinculo = inteiro(h.tipoVinculo);
        if (!cargo.valido || !ato.valido || !lotacao.valido || !inativacao.valido || !previdencia.valido || !regime.valido
            || !vinculo.valido)
            throw textfile::Error(QStringLiteral("Matrícula: %1 possui divergência entre folhas desta competência, verifique "
                                                 "os dados do servidor.")
                                      .arg(h.matricula));
        const Funcional agora{cargo.valor, ato.valor, lotacao.valor, inativacao.valor, previdencia.valor, regime.valor};
        std::optional<Funcional> anterior;
        if (h.matricula == ultimaMatricula && ultimoGuardado && ultimoGuardado->ato == agora.ato) {
            anterior = ultimoGuardado;
        } else if (!q.isNull(QStringLiteral("H_ID"))) {
            guardado.clearBindings();
            guardado.bind(QStringLiteral("ID"), q.value(QStringLiteral("H_ID")));
            guardado.execute();
            if (guardado.next()) {
                auto g = [&](int i) -> std::optional<qint64> {
                    const db::Value v = guardado.value(i);
                    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toInt());
                };
                anterior = Funcional{g(0), g(1), g(2), g(3), g(4), g(5)};
            }
            guardado.close();
        }
        if (h.matricula != ultimaMatricula) {
            ultimaMatricula = h.matricula;
            ultimoGuardado.reset();
        }
        if (anterior && *anterior == agora)
            continue;
        w.write(RegistroHistoricoFuncional(h, p.variante()));
        inserir.clearBindings();
        inserir.bind(QStringLiteral("SERVIDOR"), idServidor(h.matricula))
            .bind(QStringLiteral("A"), p.ano.toInt())
            .bind(QStringLiteral("M"), p.mes.toInt())
            .bind(QStringLiteral("DATA"), p.primeiroDia())
            .bind(QStringLiteral("ATO"), valorInteiro(agora.ato))
            .bind(QStringLiteral("CARGO"), valorInteiro(agora.cargo))
            .bind(QStringLiteral("LOTACAO"), valorInteiro(agora.lotacao))
            .bind(QStringLiteral("INATIVACAO"), valorInteiro(agora.inativacao))
            .bind(QStringLiteral("PREVIDENCIA"), valorInteiro(agora.previdencia))
            .bind(QStringLiteral("REGIME"), valorInteiro(agora.regime))
            .bind(QStringLiteral("VINCULO"), valorInteiro(vinculo.valor))
            .bind(QStringLiteral("UG"), p.unidade.left(10));
        inserir.executeUpdate();
        ultimoGuardado = agora;
    }
}

void geraItensFolha(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const bool pi = p.variante() == Variante::PI;
    QryTemp q(c.tx);
    const QString sql = QStringLiteral(
        "select f.CPF, fo.MATRICULA, fo.TIPOPROV, c.CD_TCE as CARGO_TCE, fo.CD_CARGO, p.CD_TCE as PROVENTO_TCE, "
        "o.NUM_ORGAO, fo.TIPOFOLHA, "
        "sum(case fo.TIPOPROV when 'P' then fo.VL_TOTAL_PRO when 'D' then fo.VL_TOTAL_DSP end) as VALOR "
        "from FOLHA fo join PROVENTOS p on p.CODIGO = fo.CD_PROVENTO join ORGAO o on o.CODIGO = fo.CD_ORGAO "
        "join SETOR s on s.CODIGO = fo.CD_SETOR join CARGOS c on c.CODIGO = fo.CD_CARGO join FONTE fn on fn.CODIGO = fo.CD_FONTE "
        "join FUNCIONARIO f on f.MATRICULA = fo.CD_FUNCIONA "
        "where fo.ANO_REF = :ANO and fo.MES_REF = :MES and fo.TIPOFOLHA in ('N', 'D', 'C', 'O') "
        "and (fo.VL_TOTAL_PRO is not null or fo.VL_TOTAL_DSP is not null) and p.ACUM_LIQUIDO = 'S' "
        "group by f.CPF, fo.MATRICULA, fo.TIPOPROV, c.CD_TCE, fo.CD_CARGO, p.CD_TCE, o.NUM_ORGAO, fo.TIPOFOLHA");
    abrir(c, q, sql, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}});
    textfile::Writer& w = abrirArquivo(saida, p, "VantagemDesconto.txt", kItensFolha);
    const QString mesAno = p.mes + p.ano;
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Status : Gerando Folhas de Pagamento - Registro "), n, total(q));
        w.write(RegistroItensFolha({aparado(q, "MATRICULA"), pi ? aparado(q, "CD_CARGO") : aparado(q, "CARGO_TCE"),
                                    aparado(q, "CPF"), mesAno, tipoFolhaItem(texto(q, "TIPOFOLHA")),
                                    aparado(q, "PROVENTO_TCE"), moeda(q, "VALOR")}));
    }
}

void gerarProventos(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    QryTemp q(c.tx);
    abrir(c, q,
                           QStringLiteral("select p.CODIGO, p.NOME, p.TIPO, p.CD_TCE from PROVENTOS p where exists "
                                          "(select 1 from FOLHA fx where fx.CD_PROVENTO = p.CODIGO and fx.ANO_REF = :ANO) "
                                          "order by p.CODIGO"),
                           {{QStringLiteral("ANO"), p.ano}});
    textfile::Writer& w = abrirArquivo(saida, p, "CodigoVantagemDesconto.txt", kEventos);
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Status : Gerando Vantagens e Descontos - Registro "), n, total(q));
        const QString tce = aparado(q, "CD_TCE");
        w.write(RegistroEventos({tce.isEmpty() ? aparado(q, "CODIGO") : tce, tipoEvento(texto(q, "TIPO")), aparado(q, "NOME")}));
    }
}

void servidoresPensionistas(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    QryTemp q(c.tx);
    const QString sql =
        QStringLiteral(
            "select v.MATRICULA, f.CPF, f.RG, f.ORG_EMISSOR, f.RG_UFORGEMIS, f.NOME, f.DATANASC, f.SEXO, f.T_ELEITOR, "
            "v.DTA_OBITOSAGRES, v.SIT_FUNCIONALSAGRES, o.CODIGO as ORGAO, o.NOME as ORGAO_NOME, f.PAI, f.MAE, "
            "vo.MATRICULA as ORIGEM, fo2.NOME as ORIGEM_NOME, fo2.CPF as ORIGEM_CPF "
            "from VINCULOS_FUNCIONARIO v join FUNCIONARIO f on f.MATRICULA = v.CD_FUNCIONA "
            "join ORGAO o on o.CODIGO = v.ORGAO "
            "left join VINCULOS_FUNCIONARIO vo on trim(v.SIT_FUNCIONALSAGRES) = '2' and vo.MATRICULA = v.MATRICULA_PESIONISTASAGRES "
            "left join FUNCIONARIO fo2 on fo2.MATRICULA = vo.CD_FUNCIONA "
            "where (v.ATIVO = 'S' or %1 or exists (select 1 from AFASTAMENTO ax where ax.MATRICULA = v.MATRICULA and "
            " ((ax.DATA_INICIAL <= :ULTIMO and ax.DATA_FINAL >= :PRIMEIRO) or "
            "  (ax.ANO_INI || ax.MES_INI <= :COMP and ax.ANO_FIM || ax.MES_FIM >= :COMP))) "
            " or v.DATA_DESLIG between :PRIMEIRO and :ULTIMO) and v.DAT_ADMISS <= :ULTIMO "
            "order by f.CPF, v.MATRICULA")
            .arg(QLatin1String(kComFolhaNoSetor));
    SqlParams params = competencia(p);
    params.push_back({QStringLiteral("COMP"), p.ano + p.mes});
    abrir(c, q, sql, params);
    db::Query gravar(c.tx,
                     QStringLiteral("update or insert into TCE_PI_SERVIDOR_PENSIONISTA (ID_SERVIDOR, DT_ANOREFERENCIA, "
                                    "DT_MESREFERENCIA, NU_CPF, NU_MATRICULA, NU_RG, DT_NASCIMENTO, NO_SERVIDOR, TP_SEXO, "
                                    "NO_SIGLAEMISSOR, ID_TIPOSITUACAOFUNCIONAL, ID_CODIGOUF, ID_UGESTORA) values (:SERVIDOR, :A, "
                                    ":M, :CPF, :MATRICULA, :RG, :NASCIMENTO, :NOME, :SEXO, :SIGLA, :SITUACAO, 0, :UG) "
                                    "matching (ID_SERVIDOR)"));
    const Variante var = p.variante();
    textfile::Writer& w = abrirArquivo(saida, p, "ServidoresPensionistas.txt", tamanhoServidorPensionista(var));
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando os Servidores/Pensionistas "), n, total(q));
        ServidorPensionista s;
        s.matricula = aparado(q, "MATRICULA");
        s.cpf = aparado(q, "CPF");
        s.rg = aparado(q, "RG");
        s.siglaRg = aparado(q, "ORG_EMISSOR");
        s.ufRg = aparado(q, "RG_UFORGEMIS");
        s.nome = aparado(q, "NOME");
        s.nascimento = dataDe(q, "DATANASC");
        s.sexo = aparado(q, "SEXO");
        s.tituloEleitor = aparado(q, "T_ELEITOR");
        s.obito = dataDe(q, "DTA_OBITOSAGRES");
        s.situacao = aparado(q, "SIT_FUNCIONALSAGRES");
        s.numOrgaoClasse = aparado(q, "ORGAO");
        s.nomeOrgaoClasse = aparado(q, "ORGAO_NOME");
        s.ufOrgao = QStringLiteral("  ");
        s.nomePai = aparado(q, "PAI");
        s.nomeMae = aparado(q, "MAE");
        s.matriculaOrigem = aparado(q, "ORIGEM");
        if (!s.matriculaOrigem.isEmpty()) {
            s.nomeOrigem = aparado(q, "ORIGEM_NOME");
            s.cpfOrigem = aparado(q, "ORIGEM_CPF");
        }
        w.write(RegistroServidorPensionista(s, var));
        const Inteiro situacao = inteiro(s.situacao);
        if (!situacao.valido)
            throw textfile::Error(QStringLiteral("Matrícula %1: a situação funcional \"%2\" não é um número.")
                                      .arg(s.matricula, s.situacao));
        gravar.clearBindings();
        gravar.bind(QStringLiteral("SERVIDOR"), idServidor(s.matricula))
            .bind(QStringLiteral("A"), p.ano.toInt())
            .bind(QStringLiteral("M"), p.mes.toInt())
            .bind(QStringLiteral("CPF"), s.cpf.left(11).rightJustified(11, u'0'))
            .bind(QStringLiteral("MATRICULA"), s.matricula.left(15).rightJustified(15, u'0'))
            .bind(QStringLiteral("RG"), s.rg.left(15).rightJustified(15, u'0'))
            .bind(QStringLiteral("NASCIMENTO"), s.nascimento.isValid() ? db::Value(s.nascimento) : db::Value())
            .bind(QStringLiteral("NOME"), s.nome.left(100))
            .bind(QStringLiteral("SEXO"), s.sexo.left(1))
            .bind(QStringLiteral("SIGLA"), s.siglaRg.left(20))
            .bind(QStringLiteral("SITUACAO"), valorInteiro(situacao.valor))
            .bind(QStringLiteral("UG"), p.unidade.left(10));
        gravar.executeUpdate();
    }
}

// The ten amounts of a bond and payroll code, summed in one read per competence.
struct Montantes
{
    sys::Currency base, basePrev, descPrev, grat, irrf, consig, outrosDesc, outrasVant;
};

void folhaPagamento(const DbCtx& c, const Parametros& p, textfile::Output& saida, AndamentoExportacao& a)
{
    const Variante var = p.variante();
    const bool pi = var == Variante::PI;
    const SqlParams comp{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};
    QryTemp q(c.tx);
    const QString sql = QStringLiteral(
        "select v.HORA_SEM, fo.CD_FUNCIONA, fo.CD_CARGO, f.CPF, fo.MATRICULA, fo.ANO_REF, fo.MES_REF, fn.FONTES_SAGRESPI, "
        "c.CD_TCE, (case t.COD_TIPO_TCM when 'N' then '0' when 'D' then '1' else '2' end) as TP "
        "from FOLHA fo join VINCULOS_FUNCIONARIO v on v.MATRICULA = fo.MATRICULA "
        "join FUNCIONARIO f on f.MATRICULA = fo.CD_FUNCIONA join FONTE fn on fn.CODIGO = fo.CD_FONTE "
        "join TIPO_FOLHA_TCM t on t.COD_TIPO = fo.TIPOFOLHA join SETOR s on s.CODIGO = fo.CD_SETOR "
        "join CARGOS c on c.CODIGO = fo.CD_CARGO "
        "where fo.ANO_REF = :ANO and fo.MES_REF = :MES "
        "group by fo.MATRICULA, 10, v.HORA_SEM, fo.CD_FUNCIONA, fo.CD_CARGO, f.CPF, f.NOME, fo.ANO_REF, fo.MES_REF, "
        "fn.FONTES_SAGRESPI, c.CD_TCE "
        "order by fo.MATRICULA, 10, fo.CD_CARGO, fn.FONTES_SAGRESPI, c.CD_TCE");
    abrir(c, q, sql, comp);
    // Step D: every bond's sums by payroll code, in the same order as the lines.
    QryTemp d(c.tx);
    FuncaoGeral::SelectSQL(
        d,
        QStringLiteral(
            "select fo.MATRICULA, (case when fo.TIPOFOLHA = 'N' then '0' when fo.TIPOFOLHA = 'D' then '1' else '2' end) as TP, "
            "sum(case when p.CPROV = 'SB' then fo.VL_TOTAL_PRO end) as BASE, "
            "sum(case when p.INSS = 'S' or p.AC_PMSS = 'S' then fo.VL_TOTAL_PRO end) as BASE_PREV, "
            "sum(case when p.CPROV in ('PM', 'IN') then fo.VL_TOTAL_DSP end) as DESC_PREV, "
            "sum(case when p.CPROV = 'GR' then fo.VL_TOTAL_PRO end) as GRAT, "
            "sum(case when p.CPROV = 'IR' then fo.VL_TOTAL_DSP end) as IRRF, "
            "sum(case when p.CPROV = 'EC' then fo.VL_TOTAL_DSP end) as CONSIG, "
            "sum(case when trim(p.CPROV) <> '' and p.CPROV not in ('IN', 'PM', 'IR', 'EC') then fo.VL_TOTAL_DSP end) as OUTROS_DESC, "
            "sum(case when trim(p.CPROV) <> '' and p.CPROV not in ('SB', 'GR') and fo.TIPOPROV = 'P' then fo.VL_TOTAL_PRO end) as OUTRAS_VANT "
            "from FOLHA fo join PROVENTOS p on p.CODIGO = fo.CD_PROVENTO "
            "where fo.ANO_REF = :ANO and fo.MES_REF = :MES and (fo.TIPOFOLHA in ('N', 'C', 'O') or "
            "(fo.TIPOFOLHA = 'D' and fo.TIPODECIMO in ('A', 'F'))) "
            "group by 1, 2 order by 1, 2"),
        comp, false, c.env);
    bool temD = d.next();
    textfile::Writer& w = abrirArquivo(saida, p, "FolhaPagamento.txt", tamanhoFolhaPagamento(var));
    for (qint64 n = 1; q.next(); ++n) {
        data::avancar(a, QStringLiteral("Gerando Folha de Pagamento "), n, total(q));
        const QString matricula = texto(q, "MATRICULA"), tp = texto(q, "TP");
        while (temD) {
            const int ordem = QString::compare(texto(d, "MATRICULA"), matricula);
            if (ordem > 0 || (ordem == 0 && texto(d, "TP") >= tp))
                break;
            temD = d.next();
        }
        Montantes s;
        if (temD && texto(d, "MATRICULA") == matricula && texto(d, "TP") == tp)
            s = {moeda(d, "BASE"), moeda(d, "BASE_PREV"), moeda(d, "DESC_PREV"), moeda(d, "GRAT"), moeda(d, "IRRF"),
                 moeda(d, "CONSIG"), moeda(d, "OUTROS_DESC"), moeda(d, "OUTRAS_VANT")};
        FolhaPagamento r;
        r.matricula = matricula.trimmed();
        r.cargo = pi ? aparado(q, "CD_CARGO") : aparado(q, "CD_TCE");
        r.cpf = aparado(q, "CPF");
        r.mes = aparado(q, "MES_REF");
        r.ano = aparado(q, "ANO_REF");
        r.tipoFolha = tp;
        r.tipoRecurso = aparado(q, "FONTES_SAGRESPI");
        r.cargaHoraria = aparado(q, "HORA_SEM");
        r.vencimentoBase = s.base;
        r.gratificacoes = s.grat;
        r.outrasVantagens = s.outrasVant;
        r.remTotal = s.base + s.grat + s.outrasVant;
        r.remLiquida = r.remTotal - (s.descPrev + s.irrf + s.outrosDesc + s.consig);
        r.baseCalculoPrevidencia = s.basePrev;
        r.descPrevidenciario = s.descPrev;
        r.irrf = s.irrf;
        r.outrosDescontos = s.outrosDesc;
        r.consignacoes = s.consig;
        w.write(RegistroFolhaPagamento(r, var));
    }
}

} // namespace

QDate Parametros::primeiroDia() const { return QDate(ano.toInt(), mes.toInt(), 1); }
QDate Parametros::ultimoDia() const { return primeiroDia().addMonths(1).addDays(-1); }
QString Parametros::pasta() const { return pastaSagres(raiz, uf, unidade); }
QString Parametros::prefixo() const { return pasta() + QLatin1Char('/') + unidade + mes + ano; }

QString pastaSagres(const QString& raiz, const QString& uf, const QString& unidade)
{
    const QString estado = varianteDe(uf) == Variante::PE ? QStringLiteral("SagrePE") : QStringLiteral("SagrePI");
    return QDir(raiz).filePath(estado + QLatin1Char('/') + unidade);
}

Unidade unidadeGestora(const DbCtx& c, const QString& uf)
{
    QryTemp q(c.tx);
    Unidade u;
    if (varianteDe(uf) == Variante::PI) {
        FuncaoGeral::SelectSQL(q, QStringLiteral("select ID_UGESTORA_PRINCIPAL from PARAMS_SYSTEM"), {}, false, c.env);
        const db::Value principal = q.next() ? q.value(0) : db::Value();
        q.close();
        if (principal.isNull())
            FuncaoGeral::SelectSQL(q, QStringLiteral("select NU_UGESTORA, DE_UGESTORA from TCE_PI_CODIGO_UGESTORA "
                                                     "where ID_CODUGESTORAADM is null order by ID_CODUGESTORA"),
                                   {}, false, c.env);
        else
            FuncaoGeral::SelectSQL(q, QStringLiteral("select NU_UGESTORA, DE_UGESTORA from TCE_PI_CODIGO_UGESTORA "
                                                     "where ID_CODUGESTORA = :ID"),
                                   {{QStringLiteral("ID"), principal}}, false, c.env);
        if (q.next()) {
            u.codigo = q.value(0).toString().trimmed();
            u.descricao = q.value(1).toString().trimmed();
        }
        return u;
    }
    FuncaoGeral::SelectSQL(q, QStringLiteral("select COD_UG_SAGRES from PARAMS_SYSTEM"), {}, false, c.env);
    if (q.next())
        u.codigo = q.value(0).toString().trimmed();
    return u;
}

std::vector<std::function<void(ErrosExportacao&, AndamentoExportacao&)>> verificacoes(const DbCtx& c, const Parametros& p)
{
    std::vector<Verificacao> v{validaFontes(c),     validaSetores(c, p),           validaVinculos(c),
                               validaCargos(c, p),  validaDependentes(c, p),       validaVinculosFuncionario(c, p),
                               validaTpAto(c)};
    if (p.variante() == Variante::PE)
        v.push_back(validaProventos(c, p));
    return v;
}

std::vector<data::EscritorExportacao> escritores(const DbCtx& c, const Parametros& p)
{
    using Fn = void (*)(const DbCtx&, const Parametros&, textfile::Output&, AndamentoExportacao&);
    auto e = [&c, &p](const char* nome, Fn f) {
        return data::EscritorExportacao{QString::fromLatin1(nome), [c, p, f](textfile::Output& s, AndamentoExportacao& a) {
                                            f(c, p, s, a);
                                        }};
    };
    std::vector<data::EscritorExportacao> w{e("lotacao.txt", gerarLotacoes),
                                            e("dependentes.txt", gerarDependentes),
                                            e("cargos.txt", gerarCargos),
                                            e("historicoPessoal.txt", gerarHistoricoPessoal),
                                            e("historicofuncional.txt", gerarHistoricoFuncional),
                                            e("VantagemDesconto.txt", geraItensFolha)};
    if (p.variante() == Variante::PE)
        w.push_back(e("CodigoVantagemDesconto.txt", gerarProventos));
    w.push_back(e("ServidoresPensionistas.txt", servidoresPensionistas));
    w.push_back(e("FolhaPagamento.txt", folhaPagamento));
    return w;
}

data::ExportacaoTribunal exportacao(const DbCtx& c, const Parametros& p,
                                    std::function<void(const data::ErrosExportacao&)> mostrarErros)
{
    data::ExportacaoTribunal e;
    e.portao = [c, p] {
        const QString situacao = FuncaoGeral::SituacaoCompetencia(c, p.ano + p.mes);
        if (situacao == QLatin1String("FECHADA") || situacao == QLatin1String("ENQUADRADA")
            || situacao == QLatin1String("CONTABILIZADA"))
            return true;
        if (c.env.mensagens)
            c.env.mensagens->show(data::kAttentionTitle, kNaoFechada, MessageSink::Icon::Warning);
        return false;
    };
    e.preparar = [p] { data::exigirComponente(p.unidade, QStringLiteral("O código da unidade gestora")); };
    e.pasta = p.pasta();
    e.verificacoes = verificacoes(c, p);
    e.mostrarErros = std::move(mostrarErros);
    e.escritores = escritores(c, p);
    e.sucesso = kSucesso;
    return e;
}

} // namespace courts::sagrespi
