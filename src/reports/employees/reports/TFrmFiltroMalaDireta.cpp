#include "reports/employees/reports/TFrmFiltroMalaDireta.h"

#include "data/AppErrors.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>

namespace reports_employees {

TFrmFiltroMalaDireta::TFrmFiltroMalaDireta(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), pastaDados(sys::docFolder())
{
    QWidget* area = areaPropria();
    m_grade = new QGridLayout(area);
    m_grade->setContentsMargins(0, 0, 0, 0);
    auto* banco = new QLabel(QStringLiteral("Ban&co"), area);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setFixedWidth(50);
    banco->setBuddy(EBanco);
    // Typed in upper case, as the bank codes are kept.
    connect(EBanco, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = EBanco->cursorPosition();
        EBanco->setText(t.toUpper());
        EBanco->setCursorPosition(pos);
    });
    Gprog = new QProgressBar(area);
    Gprog->setObjectName(QStringLiteral("Gprog"));
    Gprog->setValue(0);
    m_grade->addWidget(banco, 0, 0);
    m_grade->addWidget(EBanco, 0, 1);
    m_grade->addWidget(new QLabel(QStringLiteral("Progresso:"), area), 9, 0);
    m_grade->addWidget(Gprog, 9, 1, 1, 5);
    m_grade->setColumnStretch(5, 1);
}

TFrmFiltroMalaDireta::~TFrmFiltroMalaDireta() = default;

ui::TWord& TFrmFiltroMalaDireta::word()
{
    if (!m_word)
        m_word = std::make_unique<ui::TWord>(&sink(), this);
    return *m_word;
}

UMalaDireta::ProgressoCSV TFrmFiltroMalaDireta::progresso()
{
    return [this](int posicao, int maximo) {
        Gprog->setMaximum(maximo);
        Gprog->setValue(posicao);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void TFrmFiltroMalaDireta::gerarEMesclar(const std::function<ArquivoMalaDireta()>& gerar)
{
    ArquivoMalaDireta r;
    try {
        r = gerar();
    } catch (const data::FiltroBaseErro& erro) {
        aviso(erro.message());
        throw data::Abort();
    } catch (const UMalaDireta::ErroCSV&) {
        return;
    }
    if (r.vazio) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro"));
        return;
    }
    word().escolherEMesclar(r.arquivo);
}

} // namespace reports_employees
