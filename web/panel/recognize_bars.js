// SPDX-License-Identifier: MIT
// The last Recognize: the answers that went in, and the outputs as bars
// against the threshold where the command stopped (its start, or lower by
// one step for each "?" it printed), with the behaviours that it printed
// marked, all as the engine's record of it says. The caption gives the
// thresholds to the hundredth, as its steps go; the line stands at the
// engine's own value, which the steps leave a little off the hundredth
// (0.8 less 0.01 sixteen times is 0.63999...).
const hundredths = (value) => value.toFixed(2);

export class RecognizeBars {
    constructor(container, scenario) {
        this.scenario = scenario;
        this.caption = document.createElement('p');
        this.caption.textContent = 'Type r at the prompt: the outputs of the answers show here.';
        this.answers = document.createElement('p');
        this.answers.className = 'answers';
        this.bars = document.createElement('ul');
        this.bars.className = 'bars';
        container.append(this.caption, this.answers, this.bars);
    }

    // Shows a Recognize that has just ended: `outputs` the output units'
    // outputs, in the order of the behaviours, and the engine view's
    // recognition().
    show(outputs, { startThreshold, thresholdStep, threshold, marks, printed, answers }) {
        const { features } = this.scenario;
        this.caption.textContent = marks === 0
            ? `Threshold ${hundredths(threshold)} (the black line): the outputs above it were printed.`
            : `No output was above ${hundredths(startThreshold)}: the threshold came down ${marks} ` +
              `time${marks === 1 ? '' : 's'} by ${hundredths(thresholdStep)} (one "?" each) to ` +
              `${hundredths(threshold)} (the black line), and the outputs above it were printed.`;
        this.answers.textContent = 'Answers (the inputs): ' + features
            .map((feature, j) => `${feature.trim()} ${answers[j] === 1 ? 'yes' : 'no'}`).join(', ') + '.';
        this.bars.replaceChildren(...this.scenario.behaviours.map((behaviour, c) =>
            bar(behaviour, outputs[c], threshold, printed.includes(c))));
    }
}

function bar(behaviour, output, threshold, printed) {
    const item = document.createElement('li');
    item.className = printed ? 'printed' : '';
    const name = document.createElement('span');
    name.className = 'behaviour';
    name.textContent = printed ? `${behaviour} (printed)` : behaviour;
    const track = document.createElement('span');
    track.className = 'track';
    track.setAttribute('aria-hidden', 'true');
    const level = document.createElement('span');
    level.className = 'level';
    level.style.width = `${Math.min(Math.max(output, 0), 1) * 100}%`;
    const line = document.createElement('span');
    line.className = 'threshold';
    line.style.left = `${Math.min(Math.max(threshold, 0), 1) * 100}%`;
    track.append(level, line);
    const value = document.createElement('span');
    value.className = 'output';
    value.textContent = output.toFixed(6);
    item.append(name, track, value);
    return item;
}
