#include "reports/employees/reports/CertidaoTempoServico.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <map>
#include <memory>

namespace reports_employees {

namespace certidao_tempo_impl {

using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");

const QStringList kColunas = {"MATRICULA", "NOME",   "CARGO",    "RG",        "PERIODO_INI", "PERIODO_FIM", "ANO",
                              "TEMPO_BRUTO", "FALTAS", "LICENCAS", "SUSPENSAO", "OUTRAS",      "SOMA",        "LIQUIDO"};

// The chosen bonds: bond types, competence, codes and bank, over VF and its person F.
data::CondicaoFiltro condicao(const EscolhaCertidao& e)
{
    data::SelecaoFuncionariosEscolhas s;
    s.base = e.base;
    s.banco = e.banco;
    return data::condicaoSelecaoFuncionarios(s);
}

const QString kVinculos = QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA ");

// Whether the choices name a person or bonds one by one: a few bonds, whose pay rows are best
// reached through their registration.
bool poucosVinculos(const data::FiltroBaseEscolhas& b)
{
    if (b.avancado)
        return !b.listaFunc.codigos.isEmpty() && !b.listaFunc.excluir;
    return !b.funcionario.trimmed().isEmpty() || !b.matricula.trimmed().isEmpty();
}

db::Query abrir(db::Transaction& tx, const QString& sql, const data::CondicaoFiltro& c)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : c.params)
        q.bind(nome, valor);
    q.execute();
    return q;
}

// One statement read side by side with the bonds: its rows of the current bond.
struct Fluxo
{
    db::Query q;
    bool temLinha = false;

    explicit Fluxo(db::Query query) : q(std::move(query)) { temLinha = q.next(); }
    bool doVinculo(const QString& matricula) const { return temLinha && q.value(0).toString() == matricula; }
    void avancar() { temLinha = q.next(); }
};

QString texto(const db::Value& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

struct Leitura
{
    explicit Leitura(Fluxo v, Fluxo f, Fluxo a, std::unique_ptr<Fluxo> t, QDate d)
        : vinculos(std::move(v)), faltas(std::move(f)), afastamentos(std::move(a)), cadastro(std::move(t)), hoje(d)
    {
    }
    Fluxo vinculos;
    Fluxo faltas;
    Fluxo afastamentos;
    std::unique_ptr<Fluxo> cadastro; // null without the register
    QDate hoje;

    // The rows of the bond being read.
    std::vector<std::vector<report::Value>> linhas;
    std::size_t proxima = 0;

    // Reads the next bond and its rows; false after the last bond.
    bool proximoVinculo()
    {
        linhas.clear();
        proxima = 0;
        if (!vinculos.temLinha)
            return false;
        const db::Query& v = vinculos.q;
        const QString matricula = v.value(0).toString();
        const QDate admissao = v.value(1).toDate();
        const QDate desligamento = v.value(2).isNull() ? QDate() : v.value(2).toDate();
        const QString nome = texto(v.value(3));
        const QString rg = texto(v.value(4));
        const QString cargo = texto(v.value(5));

        std::map<int, int> faltasAno;
        for (; faltas.doVinculo(matricula); faltas.avancar()) {
            bool ok = false;
            const int ano = texto(faltas.q.value(1)).toInt(&ok);
            if (ok)
                faltasAno[ano] += int(faltas.q.value(2).toInt());
        }
        std::vector<FuncaoGeral::Afastamento> afast;
        for (; afastamentos.doVinculo(matricula); afastamentos.avancar()) {
            const db::Query& a = afastamentos.q;
            afast.push_back({a.value(1).isNull() ? QDate() : a.value(1).toDate(),
                             a.value(2).isNull() ? QDate() : a.value(2).toDate(), a.value(3).toInt()});
        }
        std::vector<PeriodoCadastro> periodos;
        if (cadastro) {
            for (; cadastro->doVinculo(matricula); cadastro->avancar()) {
                const db::Query& t = cadastro->q;
                periodos.push_back({t.value(1).toDate(), t.value(2).toDate(), int(t.value(3).toInt()),
                                    int(t.value(4).toInt()), int(t.value(5).toInt()), int(t.value(6).toInt())});
            }
        }
        vinculos.avancar();

        const auto licencas = [&afast](int ano) {
            if (afast.empty())
                return 0;
            // The leaves that touch the year, in order of start, as the per-bond count reads them.
            std::vector<FuncaoGeral::Afastamento> doAno;
            for (const auto& a : afast)
                if (a.inicio.isValid() && a.fim.isValid() && a.inicio.year() <= ano && a.fim.year() >= ano)
                    doAno.push_back(a);
            return FuncaoGeral::DiasLicencaAno(doAno, ano);
        };
        const auto faltasDoAno = [&faltasAno](int ano) {
            const auto it = faltasAno.find(ano);
            return it == faltasAno.end() ? 0 : it->second;
        };
        const report::Value vMatricula(matricula.trimmed()), vNome(nome), vCargo(cargo), vRg(rg);
        for (const AnoCertidao& r : anosCertidao(admissao, desligamento, hoje, faltasDoAno, licencas, periodos)) {
            linhas.push_back({vMatricula, vNome, vCargo, vRg, report::Value(r.periodoIni), report::Value(r.periodoFim),
                              report::Value(std::int64_t(r.ano)), report::Value(std::int64_t(r.bruto)),
                              report::Value(std::int64_t(r.faltas)), report::Value(std::int64_t(r.licencas)),
                              report::Value(std::int64_t(r.suspensao)), report::Value(std::int64_t(r.outras)),
                              report::Value(std::int64_t(r.soma())), report::Value(std::int64_t(r.liquido()))});
        }
        return true;
    }

    bool ler(std::vector<report::Value>& linha)
    {
        while (proxima >= linhas.size())
            if (!proximoVinculo())
                return false;
        linha = std::move(linhas[proxima++]);
        return true;
    }
};

QString dataTexto(const report::Value& v)
{
    const QDate* d = std::get_if<QDate>(&v);
    return d ? d->toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace certidao_tempo_impl

QDate fimTempoServico(const QDate& /*admissao*/, const QDate& desligamento, const QDate& hoje)
{
    return desligamento.isValid() && hoje > desligamento ? desligamento : hoje;
}

std::vector<DiasNoAno> diasPorAno(const QDate& admissao, const QDate& fim)
{
    if (!admissao.isValid() || !fim.isValid() || admissao >= fim)
        return {{admissao.isValid() ? admissao.year() : fim.year(), 0}};
    std::vector<DiasNoAno> anos;
    for (int ano = admissao.year(); ano <= fim.year(); ++ano) {
        const QDate de = std::max(admissao, QDate(ano, 1, 1));
        // The end day itself is not counted.
        const QDate ate = std::min(fim, QDate(ano + 1, 1, 1));
        anos.push_back({ano, int(std::max<qint64>(0, de.daysTo(ate)))});
    }
    return anos;
}

int AnoCertidao::liquido() const
{
    const int l = bruto - soma();
    return cadastro ? l : std::max(0, l);
}

std::vector<AnoCertidao> anosCertidao(const QDate& admissao, const QDate& desligamento, const QDate& hoje,
                                      const std::function<int(int ano)>& faltas,
                                      const std::function<int(int ano)>& licencas,
                                      const std::vector<PeriodoCadastro>& cadastro)
{
    std::map<int, AnoCertidao> anos;
    const QDate fim = fimTempoServico(admissao, desligamento, hoje);
    const QDate periodoFim = desligamento.isValid() ? desligamento : hoje;
    for (const DiasNoAno& d : diasPorAno(admissao, fim)) {
        AnoCertidao r;
        r.ano = d.ano;
        r.periodoIni = admissao;
        r.periodoFim = periodoFim;
        r.bruto = d.dias;
        r.faltas = faltas(d.ano);
        r.licencas = licencas(d.ano);
        anos[d.ano] = r;
    }
    // Register periods: each booked whole in its start year. The first of a
    // year replaces the computed row; the next ones of that year add to it.
    std::map<int, AnoCertidao> registrados;
    for (const PeriodoCadastro& p : cadastro) {
        if (!p.inicio.isValid() || !p.fim.isValid())
            continue;
        const int ano = p.inicio.year();
        auto [it, novo] = registrados.try_emplace(ano);
        AnoCertidao& r = it->second;
        if (novo) {
            r.ano = ano;
            r.periodoIni = admissao;
            r.periodoFim = hoje;
            r.cadastro = true;
        }
        r.bruto += int(p.inicio.daysTo(p.fim)) + 1;
        r.faltas += p.faltas;
        r.licencas += p.licencas;
        r.outras += p.outros;
        r.suspensao += p.suspensao;
    }
    for (const auto& [ano, r] : registrados)
        anos[ano] = r;
    std::vector<AnoCertidao> lista;
    lista.reserve(anos.size());
    for (const auto& [ano, r] : anos)
        lista.push_back(r);
    return lista;
}

report::DataSource linhasCertidao(const FuncaoGeral::DbCtx& c, const EscolhaCertidao& e)
{
    using namespace certidao_tempo_impl;
    const data::CondicaoFiltro cond = condicao(e);
    // Every statement reads the same bonds in the same order of registration.
    Fluxo vinculos(abrir(c.tx,
                         QStringLiteral("SELECT VF.MATRICULA, VF.DAT_ADMISS, VF.DATA_DESLIG, F.NOME, F.RG, C.NOME NCARGO") +
                             kVinculos + QStringLiteral(" LEFT JOIN CARGOS C ON C.CODIGO = VF.CARGO WHERE 1 = 1") +
                             cond.sql + QStringLiteral(" ORDER BY VF.MATRICULA"),
                         cond));
    // A few named bonds reach their pay rows through the registration index. A wider choice reads
    // the pay rows once, in storage order, and looks each fault row's bond up: the concatenation
    // keeps the engine from walking every bond's rows through that index.
    const QString folha = poucosVinculos(e.base) ? QStringLiteral(" JOIN FOLHA FL ON FL.MATRICULA = VF.MATRICULA")
                                                 : QStringLiteral(" JOIN FOLHA FL ON FL.MATRICULA || '' = VF.MATRICULA");
    Fluxo faltas(abrir(c.tx,
                       QStringLiteral("SELECT VF.MATRICULA, FL.ANO_REF, COALESCE(SUM(FL.QUANTIDADE), 0)") + kVinculos +
                           folha + QStringLiteral(" WHERE FL.CPROV = 'FA'") +
                           cond.sql + QStringLiteral(" GROUP BY VF.MATRICULA, FL.ANO_REF ORDER BY VF.MATRICULA, FL.ANO_REF"),
                       cond));
    Fluxo afastamentos(abrir(c.tx,
                             QStringLiteral("SELECT VF.MATRICULA, A.DATA_INICIAL, A.DATA_FINAL, A.CODIGO") + kVinculos +
                                 QStringLiteral(" JOIN AFASTAMENTO A ON A.MATRICULA = VF.MATRICULA WHERE 1 = 1") +
                                 cond.sql + QStringLiteral(" ORDER BY VF.MATRICULA, A.DATA_INICIAL, A.CODIGO"),
                             cond));
    std::unique_ptr<Fluxo> cadastro;
    if (e.cadastroTempo)
        cadastro = std::make_unique<Fluxo>(abrir(
            c.tx,
            QStringLiteral("SELECT VF.MATRICULA, T.DTA_INICIO, T.DTA_FINAL, T.QTDE_FALTAS, T.QTDE_LICENCA, "
                           "T.QTDE_OUTROS, T.QTDE_SUSPENSAO") +
                kVinculos + QStringLiteral(" JOIN TEMPO_SERVICO T ON T.CD_FUNCIONA = VF.CD_FUNCIONA WHERE 1 = 1") +
                cond.sql + QStringLiteral(" ORDER BY VF.MATRICULA, T.DTA_INICIO, T.CODIGO"),
            cond));
    auto leitura = std::make_shared<Leitura>(std::move(vinculos), std::move(faltas), std::move(afastamentos),
                                             std::move(cadastro), c.env.dataDeHoje());
    return report::DataSource::cursor(kColunas, [leitura](std::vector<report::Value>& linha) { return leitura->ler(linha); });
}

bool haVinculosCertidao(const FuncaoGeral::DbCtx& c, const EscolhaCertidao& e)
{
    using namespace certidao_tempo_impl;
    const data::CondicaoFiltro cond = condicao(e);
    db::Query q = abrir(c.tx, QStringLiteral("SELECT FIRST 1 VF.MATRICULA") + kVinculos + QStringLiteral(" WHERE 1 = 1") + cond.sql,
                        cond);
    return q.next();
}

report::Report definicaoCertidao(const report::EntityInfo& entidade)
{
    using namespace certidao_tempo_impl;
    report::Report r;
    r.title = QStringLiteral("CERTIDÃO DE TEMPO DE CONTRIBUIÇÃO");
    r.page = report::PageSetup::letter(report::Orientation::Portrait).margins(15, 10, 15, 10);
    const double w = r.width();
    const Font negrito = Font::arial(9, true);
    const Font corpo = Font::arial(9);
    const Font titulo = Font::arial(11, true);

    report::Group vinculo;
    vinculo.name = QStringLiteral("vinculo");
    vinculo.fields = {QStringLiteral("MATRICULA")};
    vinculo.pageBreakBefore = true;
    r.groups.append(vinculo);

    report::Aggregate soma;
    soma.name = QStringLiteral("somaLiquido");
    soma.field = QStringLiteral("LIQUIDO");
    soma.resetGroup = 0;
    r.aggregates.append(soma);

    Band cab(QStringLiteral("cabecalho"), BandKind::GroupHeader, 94, 0);
    if (!entidade.logo.isEmpty())
        cab.add(Element::image(QRectF(0, 0, 22, 22), entidade.logo));
    const QRectF centro(24, 0, w - 48, 6);
    cab.add(Element::label(entidade.name, centro, report::Align::Center).withFont(titulo));
    cab.add(Element::label(QStringLiteral("CERTIDÃO DE TEMPO DE CONTRIBUIÇÃO"), centro.translated(0, 8),
                           report::Align::Center)
                .withFont(titulo));
    cab.add(Element::label(QStringLiteral("PARA OS EFEITOS DA LEI Nº 6.226/75, COM ALTERAÇÕES DA LEI Nº 6.864/80,"),
                           QRectF(0, 24, w, 5), report::Align::Center)
                .withFont(negrito));
    cab.add(Element::label(QStringLiteral("ÓRGÃO EXPEDIDOR: Depto. de Recursos Humanos"), QRectF(0, 30, w, 5),
                           report::Align::Center)
                .withFont(negrito));
    cab.add(Element::box(QRectF(0, 37, w, 40), 0.2));
    double y = 38.5;
    const auto linha = [&](const QString& rotulo, Element valor) {
        cab.add(Element::label(rotulo, QRectF(2, y, 62, 5)).withFont(negrito));
        valor.rect = QRectF(64, y, w - 66, 5);
        cab.add(valor.withFont(corpo));
        y += 5.5;
    };
    linha(QStringLiteral("Nome do Interessado:"), Element::column(QStringLiteral("NOME"), {}));
    linha(QStringLiteral("Matrícula:"), Element::column(QStringLiteral("MATRICULA"), {}));
    linha(QStringLiteral("Cargo ou Função:"), Element::column(QStringLiteral("CARGO"), {}));
    linha(QStringLiteral("Categoria Funcional:"), Element::label(QString(), {}));
    linha(QStringLiteral("RG:"), Element::column(QStringLiteral("RG"), {}));
    linha(QStringLiteral("Período Compreendido nesta certidão:"),
          Element::expr(
              [](const report::DataSource& d, int row) -> report::Value {
                  return dataTexto(d.value(row, QStringLiteral("PERIODO_INI"))) + QStringLiteral(" a ") +
                         dataTexto(d.value(row, QStringLiteral("PERIODO_FIM")));
              },
              {}));
    linha(QStringLiteral("Fonte da Informação:"), Element::label(entidade.name, {}));

    // The frequency table: ANO, gross time, the deductions, net time.
    const double xs[] = {0, 20, 45, 65, 88, 111, 134, 157, w};
    const QStringList cols = {"ANO", "Tempo Bruto", "Faltas", "Licenças", "Suspensão", "Outras", "Soma", "Tempo Líquido"};
    const double yT = 80;
    cab.add(Element::label(QStringLiteral("FREQUÊNCIA"), QRectF(0, yT - 0.5, w, 4.5), report::Align::Center).withFont(negrito));
    cab.add(Element::box(QRectF(0, yT + 4, w, 10), 0.2, QColor(230, 230, 230)));
    cab.add(Element::label(QStringLiteral("DEDUÇÕES"), QRectF(xs[2], yT + 4.3, xs[7] - xs[2], 4.5), report::Align::Center)
                .withFont(negrito));
    for (int i = 0; i < cols.size(); ++i)
        cab.add(Element::label(cols[i], QRectF(xs[i], yT + 9, xs[i + 1] - xs[i], 4.5), report::Align::Center)
                    .withFont(negrito));
    r.addBand(cab);

    Band det(QStringLiteral("ano"), BandKind::Detail, 5);
    const QStringList campos = {"ANO", "TEMPO_BRUTO", "FALTAS", "LICENCAS", "SUSPENSAO", "OUTRAS", "SOMA", "LIQUIDO"};
    for (int i = 0; i < campos.size(); ++i)
        det.add(Element::column(campos[i], QRectF(xs[i], 0.5, xs[i + 1] - xs[i], 4), {}, report::Align::Center)
                    .withFont(corpo));
    det.add(Element::hline(0, 4.9, w, 0.1));
    r.addBand(det);

    Band pe(QStringLiteral("encerramento"), BandKind::GroupFooter, 112, 0);
    pe.add(Element::label(QStringLiteral("SOMA DE TEMPO LÍQUIDO"), QRectF(0, 2, xs[7], 5), report::Align::Right)
               .withFont(negrito));
    pe.add(Element::sum(QStringLiteral("somaLiquido"), QRectF(xs[7], 2, w - xs[7], 5), {}, report::Align::Center)
               .withFont(negrito));
    pe.add(Element::label(QStringLiteral("ESTA CERTIDÃO NÃO CONTÉM EMENDA NEM RASURA"), QRectF(0, 10, w, 5),
                          report::Align::Center)
               .withFont(negrito));
    pe.add(Element::label(QStringLiteral("Certidão emitida para fins previstos na Lei nº 8213, 24 de Julho de 1991"),
                          QRectF(0, 16, w, 5), report::Align::Center)
               .withFont(corpo));
    pe.add(Element::label(QStringLiteral("Certifico que no período acima referido, o interessado conta, de efetivo exercício,o "),
                          QRectF(0, 24, w, 5))
               .withFont(corpo));
    pe.add(Element::label(QString(), QRectF(0, 29.5, w, 5)).named(QStringLiteral("tempoLiquido")).withFont(corpo));
    const double meio = w / 2;
    pe.add(Element::label(QStringLiteral("Lavrei a Certidão"), QRectF(0, 42, meio - 5, 5), report::Align::Center).withFont(corpo));
    pe.add(Element::hline(5, 56, meio - 15));
    pe.add(Element::label(QStringLiteral("Local e Data"), QRectF(0, 57, meio - 5, 5), report::Align::Center).withFont(corpo));
    pe.add(Element::hline(5, 72, meio - 15));
    pe.add(Element::label(QStringLiteral("Assinatura do Servidor"), QRectF(0, 73, meio - 5, 5), report::Align::Center)
               .withFont(corpo));
    pe.add(Element::label(QStringLiteral("Visto do Dirigente do Órgão Responsável"), QRectF(meio + 5, 42, meio - 5, 5),
                          report::Align::Center)
               .withFont(corpo));
    pe.add(Element::label(QStringLiteral("Em"), QRectF(meio + 5, 51, 10, 5)).withFont(corpo));
    pe.add(Element::hline(meio + 10, 72, meio - 15));
    pe.add(Element::label(QStringLiteral("Assinatura e Carimbo"), QRectF(meio + 5, 73, meio - 5, 5), report::Align::Center)
               .withFont(corpo));
    pe.add(Element::hline(0, 96, w));
    pe.add(Element::label(entidade.address, QRectF(0, 97, w, 5), report::Align::Center).withFont(Font::arial(8)));
    pe.add(Element::label(entidade.name, QRectF(0, 102, w, 5), report::Align::Center).withFont(Font::arial(8, true)));
    pe.beforePrint = [](report::PrintContext& ctx) {
        const report::Value v = ctx.aggregate(QStringLiteral("somaLiquido"));
        const std::int64_t* n = std::get_if<std::int64_t>(&v);
        const int dias = n ? int(*n) : 0;
        ctx.band->element(QStringLiteral("tempoLiquido"))->text =
            QStringLiteral("tempo líquido de %1 dias, ou %2").arg(dias).arg(FuncaoGeral::TempoPorDias(dias));
    };
    r.addBand(pe);
    return r;
}

report::Document documentoCertidao(const FuncaoGeral::DbCtx& c, const EscolhaCertidao& e, report::PageStorage storage)
{
    return report::layout(definicaoCertidao(data::entidadeRelatorio(c, true)), linhasCertidao(c, e), nullptr, storage);
}

// ----------------------------------------------------------------- form

TFrmFiltroRptTemposServico::TFrmFiltroRptTemposServico(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptTemposServico"));
    setWindowTitle(QStringLiteral("Certidão de tempo de serviço"));
    QWidget* area = areaPropria();
    auto* l = new QHBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("&Banco"), area);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    rotulo->setBuddy(EBanco);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EBanco->cursorPosition();
            EBanco->setText(t.toUpper());
            EBanco->setCursorPosition(pos);
        }
    });
    l->addWidget(rotulo);
    l->addWidget(EBanco);
    CbTempServ = new QCheckBox(QStringLiteral("Trazer informações do cadastro de tempo de serviço"), area);
    CbTempServ->setObjectName(QStringLiteral("CbTempServ"));
    l->addWidget(CbTempServ);
    l->addStretch();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

EscolhaCertidao TFrmFiltroRptTemposServico::escolha() const
{
    return {escolhas(), EBanco->text().trimmed(), CbTempServ->isChecked()};
}

void TFrmFiltroRptTemposServico::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const EscolhaCertidao e = escolha();
    FuncaoGeral::DbCtx c = db();
    try {
        if (!haVinculosCertidao(c, e)) {
            mensagem(certidao_tempo_impl::kConsultaVazia);
            return;
        }
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    mostrarDocumento(documentoCertidao(c, e, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
