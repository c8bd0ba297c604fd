#pragma once
// The competence-interval dialog of the payroll report filter ("Informe o
// intervalo"): an initial and a final competence (year and month). On OK it
// leaves the condition the filter appends, " AND F.ANO_REF||F.MES_REF BETWEEN
// 'YYYYMM' AND 'YYYYMM'", built only from a checked four-digit year and a
// chosen month, so nothing typed reaches the statement; callers that bind
// values use competenciaInicial/competenciaFinal.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace data {
class MessageSink;
}

namespace ui {

class TFrmCompInter : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmCompInter(data::MessageSink* mensagens = nullptr, QWidget* parent = nullptr);

    // BTNOKClick: checks the entry and sets the results; false (with a
    // message) when a year or month is missing or the final competence comes
    // before the initial one.
    bool confirmar();

    // Results of the last OK.
    bool F_inter() const { return m_inter; }
    const QString& Intervalo() const { return m_intervalo; }
    const QString& competenciaInicial() const { return m_inicial; }   // "YYYYMM"
    const QString& competenciaFinal() const { return m_final; }

    QLineEdit* EAno = nullptr;
    QComboBox* CBMes_ref = nullptr;
    QLineEdit* EANOFIM = nullptr;
    QComboBox* CBBMES_FIM = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNCancelar = nullptr;

private:
    void aviso(const QString& texto);

    data::MessageSink* m_mensagens;
    bool m_inter = false;
    QString m_intervalo, m_inicial, m_final;
};

} // namespace ui
