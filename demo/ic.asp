HTTP echo of the demo
<p>Your address: [198.51.100.23]</p>
