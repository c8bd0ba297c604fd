#include "registers/forms/TFrmLayoutsEventos.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QGroupBox>

namespace registers::forms {

namespace {

const QString kGrupoPosicional = QStringLiteral("Posicional");
const QString kGrupoColunas = QStringLiteral("Separado por ponto e vírgula");

struct Par
{
    const char* caption;
    const char* ini;
    const char* fim;
};
const Par kPosicoes[] = {
    {"Posição Matrícula", "POS_MAT_INI", "POS_MAT_FIM"},  {"Posição CPF", "POS_CPF_INI", "POS_CPF_FIM"},
    {"Posição Ref. 1", "POS_REF_INI", "POS_REF_FIM"},     {"Posição Ref. 2", "POS_REF2_INI", "POS_REF2_FIM"},
    {"Valor", "POS_VLR_INI", "POS_VLR_FIM"},              {"Posição Tipo Reg", "POS_TIP_REG_INI", "POS_TIP_REG_FIM"},
};
const std::pair<const char*, const char*> kColunas[] = {
    {"COL_MAT", "Col. Matrícula"}, {"COL_CPF", "Col. CPF"}, {"COL_REF", "Col. Ref. 1"},
    {"COL_REF2", "Col. Ref. 2"},   {"COL_VLR", "Col. Vlr"}, {"COL_TIPO", "Tipo Reg Col."},
};

} // namespace

RegisterDescription descricaoLayoutsEventos()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmLayoutsEventos");
    d.caption = QStringLiteral("Layouts de Importação de Eventos");
    d.codigoform = QStringLiteral("U000063S");
    SourceDescription s;
    s.dataset = QStringLiteral("IBQLayoutEve");
    s.listSql = QStringLiteral("SELECT * FROM LAYOUT_IMPORT_EVE ORDER BY CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}};
    s.formCheck = true;
    d.sources = {s};

    FieldDescription descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), ControlKind::Text};
    FieldDescription tipoEvento{QStringLiteral("TIPOEVENTO"), QStringLiteral("Tipo de Evento"), ControlKind::List};
    tipoEvento.items = {QStringLiteral("Provento"), QStringLiteral("Desconto")};
    tipoEvento.values = {QStringLiteral("P"), QStringLiteral("D")};
    FieldDescription tipoLayout{QStringLiteral("TIPO_LAYOUT"), QStringLiteral("Tipo de Layout"), ControlKind::List};
    tipoLayout.items = {QStringLiteral("1 - Posicional"), QStringLiteral("2 - Separado por ponto e vírgula.")};
    tipoLayout.values = {QStringLiteral("1"), QStringLiteral("2")};
    FieldDescription ponto{QStringLiteral("TIPO_PONTOFLUTUANTE"), QStringLiteral("Car. Ponto Flutuante"),
                           ControlKind::List};
    ponto.items = {QStringLiteral("Nenhum"), QStringLiteral("Vírgula"), QStringLiteral("Ponto")};
    ponto.values = {QString(), QStringLiteral(","), QStringLiteral(".")};
    FieldDescription tipoReg{QStringLiteral("TIPO_REG_VLR"), QStringLiteral("Tipo de Registro"), ControlKind::Text};
    d.fields = {descricao, tipoEvento, tipoLayout, ponto, tipoReg};
    for (const Par& p : kPosicoes) {
        for (const auto& [campo, rotulo] : {std::pair{p.ini, "De"}, std::pair{p.fim, "Até"}}) {
            FieldDescription f{QString::fromLatin1(campo), QString::fromUtf8(p.caption) + QLatin1Char(' ')
                                                               + QString::fromUtf8(rotulo),
                               ControlKind::Number};
            f.group = kGrupoPosicional;
            d.fields.push_back(f);
        }
    }
    for (const auto& [campo, rotulo] : kColunas) {
        FieldDescription f{QString::fromLatin1(campo), QString::fromUtf8(rotulo), ControlKind::Number};
        f.group = kGrupoColunas;
        d.fields.push_back(f);
    }
    d.focusOnNew = QStringLiteral("DESCRICAO");
    d.focusOnEdit = QStringLiteral("DESCRICAO");
    d.width = 640;
    d.height = 640;
    return d;
}

TFrmLayoutsEventos::TFrmLayoutsEventos(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoLayoutsEventos(), std::move(env), parent)
{
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f || f->name() == QLatin1String("TIPO_LAYOUT"))
            seguirTipoLayout();
    });
    seguirTipoLayout();
}

void TFrmLayoutsEventos::seguirTipoLayout()
{
    const ds::Dataset* d = dataset(0);
    const ds::Field* f = d && d->isActive() && !d->isEmpty() ? d->findField(QStringLiteral("TIPO_LAYOUT")) : nullptr;
    // A layout with no type yet reads as the positional one.
    m_posicional = !f || f->isNull() || f->value().toString().trimmed() == QLatin1String("1");
    for (const Par& p : kPosicoes) {
        setFieldVisible(QString::fromLatin1(p.ini), m_posicional);
        setFieldVisible(QString::fromLatin1(p.fim), m_posicional);
    }
    for (const auto& c : kColunas)
        setFieldVisible(QString::fromLatin1(c.first), !m_posicional);
    for (QGroupBox* g : findChildren<QGroupBox*>()) {
        if (g->title() == kGrupoPosicional)
            g->setVisible(m_posicional);
        else if (g->title() == kGrupoColunas)
            g->setVisible(!m_posicional);
    }
}

} // namespace registers::forms
