// The SIM files built from the integration tables, one stage a file in the order a run takes
// them (IntegracaoSIM1Chaves.cpp to IntegracaoSIM9GeraAF.cpp; what they share in
// IntegracaoSIMEtapas.h). Here: the run's shared reads, which open the long reads ahead and
// keep what each stage read for the next, and the line of a record set.

#include "sim/IntegracaoSIM.h"

#include "sim/IntegracaoSIMEtapas.h"

#include <QDir>

namespace sim {

// INTEGRAFOL500 of the competence, read once for the agents' walk and the items' paid bonds.
const QString kSelecaoPagos = QStringLiteral("SELECT CDSECRETA, CDSETOR, CDMATRICUL, FRMINGRESS FROM INTEGRAFOL500 "
                                             "WHERE EXERCICIO = :ANO AND DTCOMPFPAG = :COMP");
FuncaoGeral::SqlParams parametrosPagos(const ParametrosIntegracao& p)
{
    return {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("COMP"), compIntegracao(p)}};
}

void LeiturasIntegracao::Dados::adiantar(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    abertas.abrir(c, ItensCompetencia::kSelecao, ItensCompetencia::parametros(p));
    abertas.abrir(c, kSelecaoDependentes, parametrosDependentes(p));
    abertas.abrir(c, kSelecaoDadosTcm, {});
    abertas.abrir(c, kSelecaoVinculos, {});
    abertas.abrir(c, kSelecaoPessoas, {});
    depoisDosItens = true;
}

void LeiturasIntegracao::Dados::adiantarDepoisDosItens(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    if (!depoisDosItens)
        return;
    depoisDosItens = false;
    abertas.abrir(c, kSelecaoPagos, parametrosPagos(p));
    abertas.abrir(c, LeituraContada::texto(c, selecaoAgentesEnviados()), parametrosAgentesEnviados(p));
    abertas.abrir(c, kSelecaoAdiantamentos, anoMes(p.ano, p.mes));
    abertas.abrir(c, kSelecaoFolhaPensao, anoMes(p.ano, p.mes));
}

void LeiturasIntegracao::Dados::lerItens(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    if (itens540)
        return;
    ItensDoMes mes;
    itens540.emplace(c, p, mes, percursosItens, memoriaItens);
    doMes = std::move(mes);
    adiantarDepoisDosItens(c, p);
}

const ItensDoMes& LeiturasIntegracao::Dados::itensMes(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    lerItens(c, p);
    return *doMes;
}

const MatriculasO& LeiturasIntegracao::Dados::matriculasO(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    return itensMes(c, p).classeO;
}

const TabelasItens& LeiturasIntegracao::Dados::itens(const ContextoIntegracao& c, const ParametrosIntegracao& p,
                                                     ItensCompetencia::Percurso w)
{
    lerItens(c, p);
    if (!itens540->temPercurso(w)) {
        // Given already (its generator run again over the same reads): the items read anew.
        relidos = std::make_unique<Dados>(std::vector<ItensCompetencia::Percurso>{w}, memoriaItens);
        return relidos->itens(c, p, w);
    }
    if (!tabelas) {
        lerPagos(c, p);
        tabelas.emplace(c, p, *itens540, &*pagosItens);
        pagosItens.emplace(); // held by the tables now
    }
    return *tabelas;
}

void LeiturasIntegracao::Dados::lerPagos(const ContextoIntegracao& c, const ParametrosIntegracao& p)
{
    if (pagosItens)
        return;
    lerItens(c, p);
    BondsPagos bonds;
    PagosDosItens pagos;
    const std::unique_ptr<LeitorGerador> leitor = leituraLonga(c, kSelecaoPagos, parametrosPagos(p));
    LeitorGerador& q = *leitor;
    while (q.next()) {
        const db::Value secreta = q.v(0), setor = q.v(1);
        const QString cdmatricul = q.v(2).toString();
        // From the second character on, as SUBSTRING counts characters.
        const bool par = cdmatricul.size() > 1 && cdmatricul.at(0).isHighSurrogate() && cdmatricul.at(1).isLowSurrogate();
        bonds.adicionar(secreta, setor, cdmatricul.mid(par ? 2 : 1));
        if (!q.v(3).isNull())
            pagos.anotar(*itens540, cdmatricul, secreta.toString(), setor.toString());
    }
    bonds.ordenar();
    pagos.ordenar();
    bondsPagos = std::move(bonds);
    pagosItens = std::move(pagos);
}

CadastroAgentes& LeiturasIntegracao::Dados::agentes(const ContextoIntegracao& c)
{
    if (!cadastro)
        cadastro.emplace(c);
    return *cadastro;
}

const QHash<QString, Adiantamento>& LeiturasIntegracao::Dados::adiantamentos13(const ContextoIntegracao& c,
                                                                               const ParametrosIntegracao& p)
{
    if (!adiant)
        adiant.emplace(adiantamentos(c, p));
    return *adiant;
}

LeiturasIntegracao::LeiturasIntegracao() = default;
LeiturasIntegracao::~LeiturasIntegracao() = default;

bool LeiturasIntegracao::leuAdiante() const
{
    return dados && dados->abertas.adiante();
}

namespace integracao_detail {

// The context's shared reads for the competence (those of another competence dropped), or
// `proprias` when the context has none.
LeiturasIntegracao::Dados& leituras(const ContextoIntegracao& c, const ParametrosIntegracao& p,
                                    LeiturasIntegracao::Dados& proprias)
{
    if (!c.leituras)
        return proprias;
    const QString competencia = p.ano + kSep + p.mes;
    std::unique_ptr<LeiturasIntegracao::Dados>& d = c.leituras->dados;
    if (!d || d->competencia != competencia) {
        d.reset(); // the reads of another competence go first
        d = std::make_unique<LeiturasIntegracao::Dados>(
            std::vector<ItensCompetencia::Percurso>{ItensCompetencia::kConcessoes, ItensCompetencia::kFolhas,
                                                    ItensCompetencia::kAgentes},
            c.leituras->memoriaItens);
        d->competencia = competencia;
        d->adiantar(c, p);
    }
    return *d;
}

LeiturasAbertas* abertas(const ContextoIntegracao& c)
{
    return c.leituras && c.leituras->dados ? &c.leituras->dados->abertas : nullptr;
}

} // namespace integracao_detail

QString arquivoIntegracao(const QString& caminho, const QString& codigo, const QString& ano, const QString& mes)
{
    return QDir(caminho).filePath(codigo + ano + mes + QStringLiteral(".CPF"));
}

void guardarCampo(ds::Dataset& cds, const QString& campo, const QString& valor)
{
    ds::Field& f = cds.fieldByName(campo);
    f.setAsString(f.size() > 0 ? valor.left(f.size()) : valor);
}

QString GeraLinha(const ds::Dataset& cds)
{
    QString linha;
    linha.reserve(512);
    // `n` times `c` (none when n <= 0).
    const auto preencher = [&linha](qsizetype n, QChar c) {
        if (n > 0)
            linha.resize(linha.size() + n, c);
    };
    for (int i = 0; i < cds.fieldCount(); ++i) {
        const ds::Field& f = cds.field(i);
        if (i > 0)
            linha += u',';
        if (f.tag() == TDmIntegra::kTexto) {
            // Blank-padded on the right to the width.
            const QString v = f.asString();
            linha += u'"';
            linha += v;
            preencher(f.size() - v.size(), u' ');
            linha += u'"';
        } else if (f.kind() == ds::FieldKind::Numeric) {
            linha += f.value().isNull() ? QStringLiteral("0.00") : f.value().toCurrency().toString(2);
        } else {
            // Zero-filled on the left to the width.
            const QString v = f.asString();
            preencher(f.size() - v.size(), u'0');
            linha += v;
        }
    }
    return linha;
}

} // namespace sim
